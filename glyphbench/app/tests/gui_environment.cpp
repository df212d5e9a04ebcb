// The program's own guarded application object, once for this test
// program.
#include "winkit/tests/guarded_gui_environment.h"
