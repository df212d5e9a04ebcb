/*
 * Inflates zlib data from one stream into another through two 1 KB buffers. An outer loop feeds
 * chunks of the source, and an inner loop drains inflate's output until a buffer is left partly
 * empty.
 */
#include "player/foundation/inflate_stream.h"

#include <zlib.h>

int InflateStream(TStream& source, TStream& destination) {
  // Work areas of the call itself, so that two threads may inflate at once.
  unsigned char in[1024];
  unsigned char out[1024];
  z_stream zs{};
  int rc = inflateInit(&zs);
  if (rc != Z_OK) return rc;
  do {
    int32_t got = source.Read(in, sizeof in);
    // When the source ends before the stream end, rc never reaches Z_STREAM_END, so the call
    // returns Z_DATA_ERROR.
    if (got <= 0) break;
    zs.avail_in = static_cast<uInt>(got);
    zs.next_in = in;
    do {
      zs.avail_out = sizeof out;
      zs.next_out = out;
      rc = inflate(&zs, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
        inflateEnd(&zs);
        return rc;
      }
      int32_t have = static_cast<int32_t>(sizeof out - zs.avail_out);
      if (destination.Write(out, have) != have) {
        inflateEnd(&zs);
        return -1;
      }
    } while (zs.avail_out == 0);
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  return rc == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}
