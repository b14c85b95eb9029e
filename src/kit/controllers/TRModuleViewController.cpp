// The base of the main window's pages.
#include "kit/controllers/TRModuleViewController.h"

void TRModuleViewController::awakeFromNib()
{
    TRViewController::awakeFromNib();
    // On every awake step, not only the first.
    tellNavigationControllerVisible(m_moduleIsVisible);
}

void TRModuleViewController::setModuleIsVisible(bool visible)
{
    m_moduleIsVisible = visible;
    tellNavigationControllerVisible(visible);
}

bool TRModuleViewController::moduleIsResizable() const
{
    return true;
}
