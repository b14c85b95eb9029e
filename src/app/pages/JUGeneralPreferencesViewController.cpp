// The empty preferences page template.
#include "app/pages/JUGeneralPreferencesViewController.h"

#include "kit/support/AnimationContext.h"

void JUGeneralPreferencesViewController::awakeFromNib()
{
    TRViewController::awakeFromNib();
    refreshWithoutAnimation();
    m_tr_isLoaded = true;
}

void JUGeneralPreferencesViewController::tr_viewWillAppear()
{
    if (m_tr_isLoaded)
        refreshWithoutAnimation();
}

void JUGeneralPreferencesViewController::refreshWithoutAnimation()
{
    // Controls that follow the current animation group change at once.
    kit::AnimationContext::runAnimationGroup([this](kit::AnimationContext &context) {
        context.setDuration(0);
        updateUI();
    });
}
