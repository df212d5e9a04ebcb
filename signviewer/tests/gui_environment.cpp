// The one QApplication of this test program.
#include "preview/tests/gui_environment.h"
