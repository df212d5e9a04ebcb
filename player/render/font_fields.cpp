// The special fields and global variables of EFont. Until their renderer
// is in place they draw nothing: a token or variable cell has no pixels and
// no width.
#include "player/render/font.h"

JBitmap* EFont::DrawToken(int32_t) { return nullptr; }

JBitmap* EFont::DrawVariable(int32_t) { return nullptr; }

void EFont::MakeTokenText(int32_t) { TokenText = AnsiString(); }
