// zlib inflation of a compressed stream into another stream.
#pragma once

#include "player/foundation/streams.h"

// Inflates everything from source's Position into destination. 0 when the
// end of the compressed data was reached; a zlib error code (Z_DATA_ERROR,
// -3, also when the source runs out first) or -1 on a short write.
[[nodiscard]] int InflateStream(TStream& source, TStream& destination);
