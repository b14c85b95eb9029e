// TRButtonCell: the hover flag of a TRButton.
#include "kit/TRButtonCell.h"
