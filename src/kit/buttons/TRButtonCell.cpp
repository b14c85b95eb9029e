// TRButtonCell: the hover flag of a TRButton.
#include "kit/buttons/TRButtonCell.h"
