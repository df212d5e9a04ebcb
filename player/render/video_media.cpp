/*
 * A thin layer over FFmpeg that opens a media file through the caller's callbacks and decodes its
 * video streams in software. MediaOpen first probes the format by reading the start of the file
 * through the caller's read callback, then seeks back to 0. It then opens the file through a
 * custom AVIOContext whose callbacks forward to the same read and seek. Packets read from the
 * shared format context go to one MediaDecoder per video stream, which decodes them and converts
 * each picture with swscale into its own aligned buffer of the instance's output kind. MediaSeek
 * moves the shared demuxer and flushes only the decoder it is given.
 */
#include "player/render/video_media.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int32_t kIoBufferSize = 65536;
constexpr int32_t kProbeStart = 2048;
constexpr int32_t kProbeLimit = 1048576;

// BGR0 stores its bytes as B, G, R, 0; on little-endian memory that reads as a 32-bit 0x00RRGGBB.
AVPixelFormat OutputFormat(int32_t kind) {
  switch (kind) {
    case kMediaOutputBgr24: return AV_PIX_FMT_BGR24;
    case kMediaOutputPixels32: return AV_PIX_FMT_BGR0;
    case kMediaOutputRgba: return AV_PIX_FMT_RGBA;
    default: return AV_PIX_FMT_RGB24;
  }
}

// The older numbering counted one more video codec after MPEG-2; the ids
// of the first block (the video codecs) are one higher there.
int32_t PlayerCodecId(AVCodecID id) {
  const int32_t n = static_cast<int32_t>(id);
  // Ids from 3 up to just below 0x10000 shift up by one (3 becomes 4); ids 0 to 2 and the higher
  // blocks are unchanged.
  return (n >= 3 && n < 0x10000) ? n + 1 : n;
}

int IoRead(void* opaque, uint8_t* buffer, int size) {
  auto* m = static_cast<MediaInstance*>(opaque);
  const int32_t n = m->read(m->userContext, buffer, size);
  // FFmpeg read callbacks must not return 0, so the end of the file becomes AVERROR_EOF and a
  // negative count becomes an I/O error.
  if (n < 0) return AVERROR(EIO);
  return n == 0 ? AVERROR_EOF : n;
}

int64_t IoSeek(void* opaque, int64_t offset, int whence) {
  auto* m = static_cast<MediaInstance*>(opaque);
  // AVSEEK_SIZE queries match none of the three origins and get -1, which FFmpeg takes as an
  // unknown size; SEEK_SET, SEEK_CUR and SEEK_END are 0, 1 and 2, the callback's origins.
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  return m->seek(m->userContext, offset, whence);
}

// Offers growing leading parts of the file to every input format, as long
// as no format scores above 25 without a tie.
const AVInputFormat* ProbeFormat(MediaInstance* m) {
  std::vector<uint8_t> buffer;
  int32_t held = 0;
  bool ended = false;
  const AVInputFormat* format = nullptr;
  // The window doubles from 2048 bytes up to 1 MiB, and each pass reads only the bytes not yet
  // held. For a 3000-byte file, the first pass reads 2048 bytes and the second gets 952 of the
  // 2048 it wants. The window then shrinks to 3000, and that pass is the last.
  for (int32_t s = kProbeStart; s <= kProbeLimit && !format && !ended; s *= 2) {
    buffer.resize(static_cast<size_t>(s) + AVPROBE_PADDING_SIZE);
    const int32_t want = s - held;
    const int32_t got = m->read(m->userContext, buffer.data() + held, want);
    if (got < want) {
      ended = true;
      s = held + (got > 0 ? got : 0);
    }
    held = s;
    // Probers may read past buf_size, so the padding after the data must be zero.
    std::memset(buffer.data() + s, 0, AVPROBE_PADDING_SIZE);
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = buffer.data();
    probe.buf_size = s;
    // av_probe_input_format2 returns a format only when its score beats the value passed in.
    int score = AVPROBE_SCORE_RETRY;  // 25
    format = av_probe_input_format2(&probe, 1, &score);
  }
  return format;
}

void FreeIo(MediaInstance* m) {
  if (m->io) {
    // avio may replace its buffer, so once the context exists, its current buffer is freed rather
    // than ioBuffer.
    av_freep(&m->io->buffer);
    avio_context_free(&m->io);
  } else {
    av_freep(&m->ioBuffer);
  }
  m->ioBuffer = nullptr;
}

bool ConvertPicture(MediaDecoder* d) {
  AVFrame* f = d->decoded;
  if (f->width <= 0 || f->height <= 0 || f->width > kMediaMaxPictureSide || f->height > kMediaMaxPictureSide)
    return false;
  // A picture whose size differs from the stream's (a size change in the
  // stream) is scaled to the output's size.
  d->scaler = sws_getCachedContext(d->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                   d->width, d->height, OutputFormat(d->instance->outputKind), SWS_BICUBIC,
                                   nullptr, nullptr, nullptr);
  // The cached scaler is rebuilt only when the source size or format changes; null means swscale
  // cannot make this conversion.
  if (!d->scaler) return false;
  uint8_t* planes[4] = {d->output, nullptr, nullptr, nullptr};
  int strides[4] = {d->stride, 0, 0, 0};
  // Every output kind is packed, so only the first plane is used; sws_scale returns the output
  // height, so 0 means failure.
  return sws_scale(d->scaler, f->data, f->linesize, 0, f->height, planes, strides) > 0;
}

// 1 when a picture came out of the decoder and was converted.
int32_t ReceivePicture(MediaDecoder* d) {
  for (;;) {
    // A picture that fails conversion is dropped and the next one is tried; at most one converted
    // picture leaves per call.
    const int r = avcodec_receive_frame(d->codec, d->decoded);
    if (r < 0) return 0;
    const bool converted = ConvertPicture(d);
    av_frame_unref(d->decoded);
    if (converted) return 1;
  }
}

}  // namespace

MediaInstance* MediaCreateInstance() {
  // The static initialiser runs once per process and limits FFmpeg's log to fatal messages.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)quiet;
  return new MediaInstance();
}

void MediaFreeInstance(MediaInstance* instance) {
  if (!instance) return;
  MediaClose(instance);
  delete instance;
}

int32_t MediaOpen(MediaInstance* m, void* context, MediaReadCallback read, MediaSeekCallback seek) {
  MediaClose(m);
  m->userContext = context;
  m->read = read;
  m->seek = seek;
  const AVInputFormat* format = ProbeFormat(m);
  if (!format) return -1;
  // Probing consumed the start of the file through the same callback, so the file must go back to
  // offset 0 before FFmpeg reads it.
  if (seek(context, 0, 0) != 0) return -1;
  m->ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!m->ioBuffer) return -1;
  m->io = avio_alloc_context(m->ioBuffer, kIoBufferSize, 0, m, IoRead, nullptr, IoSeek);
  if (!m->io) {
    FreeIo(m);
    return -1;
  }
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) {
    FreeIo(m);
    return -1;
  }
  ctx->pb = m->io;
  // With custom I/O, closing the input leaves the AVIOContext alone, which is why FreeIo follows
  // every close.
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&ctx, "", format, nullptr) < 0) {  // frees ctx
    FreeIo(m);
    return -1;
  }
  if (avformat_find_stream_info(ctx, nullptr) < 0) {
    avformat_close_input(&ctx);
    FreeIo(m);
    return -1;
  }
  m->format = ctx;
  // FFmpeg gives the duration in microseconds, so 2,500,000 becomes 2500 ms; an unknown or
  // negative duration gives 0.
  m->durationMs = (ctx->duration == AV_NOPTS_VALUE || ctx->duration < 0) ? 0 : ctx->duration * 1000 / 1000000;
  m->streamCount = static_cast<int32_t>(ctx->nb_streams);
  // A file without streams still returns 0 but is not marked opened.
  m->opened = m->streamCount > 0;
  return 0;
}

void MediaClose(MediaInstance* m) {
  if (!m) return;
  if (m->format) avformat_close_input(&m->format);
  FreeIo(m);
  m->opened = false;
  m->streamCount = 0;
  m->durationMs = 0;
}

bool MediaGetStreamInfo(MediaInstance* m, int32_t stream, MediaStreamInfo* info) {
  *info = MediaStreamInfo();
  if (!m->format || stream < 0 || stream >= static_cast<int32_t>(m->format->nb_streams)) return false;
  const AVStream* s = m->format->streams[stream];
  const AVCodecParameters* p = s->codecpar;
  if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
    info->type = 0;
    info->width = p->width;
    info->height = p->height;
    if (p->sample_aspect_ratio.num > 0 && p->sample_aspect_ratio.den > 0)
      info->pixelAspect = static_cast<float>(av_q2d(p->sample_aspect_ratio));
    AVRational rate = s->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = s->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) info->framesPerSecond = av_q2d(rate);
    info->codecId = PlayerCodecId(p->codec_id);
  } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
    info->type = 1;
    info->sampleRate = p->sample_rate;
    info->channels = p->ch_layout.nb_channels;
    const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(p->format));
    // The negative byte count of an unknown sample format also gives 8.
    info->bitsPerSample = bytes <= 1 ? 8 : bytes == 2 ? 16 : 32;
    info->codecId = PlayerCodecId(p->codec_id);
  }
  return true;
}

MediaPacket* MediaReadPacket(MediaInstance* m) {
  if (!m->format) return nullptr;
  AVPacket* packet = av_packet_alloc();
  if (!packet) return nullptr;
  if (av_read_frame(m->format, packet) < 0) {
    av_packet_free(&packet);
    return nullptr;
  }
  auto* result = new MediaPacket();
  result->streamIndex = packet->stream_index;
  // data points into the FFmpeg packet and stays valid until MediaFreePacket.
  result->data = packet->data;
  result->size = packet->size;
  result->packet = packet;
  result->ptsValid = packet->pts != AV_NOPTS_VALUE;
  result->pts = result->ptsValid ? packet->pts : 0;
  return result;
}

void MediaFreePacket(MediaPacket* packet) {
  if (!packet) return;
  av_packet_free(&packet->packet);
  delete packet;
}

MediaDecoder* MediaCreateDecoder(MediaInstance* m, int32_t stream) {
  if (!m->format || stream < 0 || stream >= static_cast<int32_t>(m->format->nb_streams)) return nullptr;
  const AVCodecParameters* p = m->format->streams[stream]->codecpar;
  if (p->codec_type != AVMEDIA_TYPE_VIDEO) return nullptr;
  if (p->width <= 0 || p->height <= 0 || p->width > kMediaMaxPictureSide || p->height > kMediaMaxPictureSide)
    return nullptr;
  const AVCodec* codec = avcodec_find_decoder(p->codec_id);
  if (!codec) return nullptr;
  auto* d = new MediaDecoder();
  d->streamIndex = stream;
  d->instance = m;
  d->width = p->width;
  d->height = p->height;
  d->codec = avcodec_alloc_context3(codec);
  bool ok = d->codec && avcodec_parameters_to_context(d->codec, p) >= 0;
  if (ok) {
    d->codec->thread_count = 1;
    ok = avcodec_open2(d->codec, codec, nullptr) >= 0;
  }
  // The converter writes whole vector words: the buffer gets aligned rows
  // and padding after the last one.
  uint8_t* planes[4] = {};
  int strides[4] = {};
  // The buffer is sized from the stream's parameters; pictures of another size are scaled to it in
  // ConvertPicture.
  if (ok && av_image_alloc(planes, strides, d->width, d->height, OutputFormat(m->outputKind), 64) > 0) {
    d->output = planes[0];
    d->stride = strides[0];
    d->decoded = av_frame_alloc();
  }
  // Partial setup is undone by MediaFreeDecoder, which accepts each field still null.
  if (!d->decoded || !d->output) {
    MediaFreeDecoder(d);
    return nullptr;
  }
  return d;
}

int32_t MediaDecodePacket(MediaPacket* packet, MediaDecoder* d) {
  // A null packet starts draining once; later null calls only collect the pictures still held.
  if (!packet) {
    if (!d->draining) {
      avcodec_send_packet(d->codec, nullptr);
      d->draining = true;
    }
    return ReceivePicture(d);
  }
  // Once draining has started, packets are ignored until MediaSeek clears the flag.
  if (d->draining) return 0;
  int r = avcodec_send_packet(d->codec, packet->packet);
  if (r == AVERROR(EAGAIN)) {
    // A picture is still waiting: hand it out, then pass the packet on.
    const int32_t got = ReceivePicture(d);
    avcodec_send_packet(d->codec, packet->packet);
    if (got) return 1;
  }
  return ReceivePicture(d);
}

bool MediaSeek(MediaDecoder* d, int32_t direction, int64_t targetMs) {
  AVFormatContext* ctx = d->instance->format;
  if (!ctx) return false;
  const AVStream* s = ctx->streams[d->streamIndex];
  // Converts milliseconds to the stream's time base and adds the stream's start: with a time base
  // of 1/90000, 2000 ms gives 180000 plus start_time.
  int64_t ts = av_rescale_q(targetMs, AVRational{1, 1000}, s->time_base);
  if (s->start_time != AV_NOPTS_VALUE) ts += s->start_time;
  int r = av_seek_frame(ctx, d->streamIndex, ts, direction < 0 ? AVSEEK_FLAG_BACKWARD : 0);
  // When the target is 0 and the timestamp seek fails, a byte seek to the file's start is tried.
  if (r < 0 && targetMs == 0) r = av_seek_frame(ctx, -1, 0, AVSEEK_FLAG_BYTE);
  // The decoder is flushed and its draining flag cleared whatever the seek result, so pictures
  // from before the seek are dropped.
  avcodec_flush_buffers(d->codec);
  d->draining = false;
  return r >= 0;
}

void MediaFreeDecoder(MediaDecoder* d) {
  if (!d) return;
  // Each of these frees accepts a null field, so a partly built decoder can be released.
  av_frame_free(&d->decoded);
  sws_freeContext(d->scaler);
  av_freep(&d->output);
  avcodec_free_context(&d->codec);
  delete d;
}
