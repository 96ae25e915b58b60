#pragma once
// ProgressTo / ProgressFromTo live with the progress bar they drive.
#include "engine/nodes/ProgressBar.h"
