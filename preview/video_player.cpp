/*
 * Reads video files through FFmpeg with its own I/O over a TFileStream: Open finds the file,
 * ReadCallback and SeekCallback serve its bytes (unscrambling ".KRM" data by file position), and
 * TDecoder owns the FFmpeg contexts. OpenVideoStream takes the video stream with the highest index
 * and derives the size, frame rate and frame count from it. GetFrame decodes the next picture,
 * after SeekFrame when a frame number is given, converts it into the 32-bit frame and moves
 * currentFrame and state (1 opened, 2 frame given, 3 end, -1 failed open). Seeking forward decodes
 * and discards; seeking back rewinds to the start first.
 */
#include "preview/video_player.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "graphicmaker/krm_file.h"
#include "model/program_data.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Size of the read buffer handed to FFmpeg's I/O context.
constexpr int kIoBufferSize = 65536;

// Codec ids as the composer's files and callers number them (the decoding
// library's older numbering, one higher for video codecs after MPEG-2).
int32_t CallerCodecId(AVCodecID id) {
    const int32_t n = static_cast<int32_t>(id);
    // Ids 0 to 2 stay as they are (2 is what OpenVideoStream compares for MPEG-2), ids 3 to 0xFFFF
    // go one higher (27 becomes 28), and ids from 0x10000 up, FFmpeg's non-video codecs, stay
    // unchanged.
    return (n >= 3 && n < 0x10000) ? n + 1 : n;
}

// The candidates for a video path, in the order they are tried.
std::string FindVideoFile(const std::string& path, std::string& lastCandidate) {
    // A path that exists is taken directly; otherwise the file name is tried in each folder in
    // turn and the first hit wins. lastCandidate keeps the last path tried, for the caller's error
    // message.
    if (FileExists(path)) return FindFileNoCase(path);
    const TProgramData& pd = ProgramData();
    const std::string name = ExtractFileName(path);
    for (const std::string& folder :
         {ExtractFilePath(pd.MergeFileName), ExtractFilePath(pd.CurrentFileName), pd.ProgramFolder}) {
        lastCandidate = folder + name;
        if (FileExists(lastCandidate)) return FindFileNoCase(lastCandidate);
    }
    return "";
}

}  // namespace

// The FFmpeg side of one open file.
struct TFFmpegVideoPlayer::TDecoder {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    // Set once the end of the file was reached and the decoder was sent its flush packet.
    bool draining = false;

    // The format context is closed before the I/O buffer is freed, because it reads through that
    // context. The buffer is freed through io->buffer because FFmpeg may have replaced the one it
    // was given.
    ~TDecoder() {
        sws_freeContext(scaler);
        av_freep(&output[0]);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        // format may already be null: a failed avformat_open_input frees it.
        if (format) avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // Opens the container through the player's callbacks; false when FFmpeg
    // does not recognise it.
    bool OpenInput(TFFmpegVideoPlayer* owner) {
        // Once it is attached to io, the buffer belongs to the context; it is freed here only when
        // the context could not be made.
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
        if (!buffer) return false;
        // Read-only (write flag 0, no write callback); the player is passed as the callbacks'
        // opaque pointer.
        io = avio_alloc_context(buffer, kIoBufferSize, 0, owner, ReadCallback, nullptr, SeekCallback);
        if (!io) {
            av_free(buffer);
            return false;
        }
        format = avformat_alloc_context();
        if (!format) return false;
        format->pb = io;
        // Marks the I/O as the caller's, so closing the input leaves io for the destructor to
        // free.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The empty name is enough because all bytes come through the callbacks.
        if (avformat_open_input(&format, "", nullptr, nullptr) < 0) return false;  // frees format
        return avformat_find_stream_info(format, nullptr) >= 0;
    }

    bool OpenCodec(int index) {
        const AVCodecParameters* p = format->streams[index]->codecpar;
        const AVCodec* c = avcodec_find_decoder(p->codec_id);
        if (!c) return false;
        codec = avcodec_alloc_context3(c);
        if (!codec || avcodec_parameters_to_context(codec, p) < 0) return false;
        // Slice threads only: frame threads would hold pictures back.
        codec->thread_count = 0;
        codec->thread_type = FF_THREAD_SLICE;
        if (avcodec_open2(codec, c, nullptr) < 0) return false;
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        stream = index;
        return picture && packet;
    }

    // Takes a waiting picture; true when there was one.
    bool Receive() {
        av_frame_unref(picture);
        for (;;) {
            if (avcodec_receive_frame(codec, picture) < 0) return false;
            // Pictures with a zero or oversized side are dropped, and the loop asks for the next
            // one.
            if (picture->width > 0 && picture->height > 0 && picture->width <= kMaxPictureSide &&
                picture->height <= kMaxPictureSide)
                return true;
            av_frame_unref(picture);
        }
    }

    // The next picture of the video stream, draining the decoder at the end
    // of the file; false when there is none left.
    bool Next() {
        for (;;) {
            // While draining only the pictures still held by the decoder remain; the first failed
            // Receive ends the file.
            if (draining) return Receive();
            if (av_read_frame(format, packet) < 0) {
                // A null packet flushes the decoder, so the last buffered pictures can still be
                // taken.
                avcodec_send_packet(codec, nullptr);
                draining = true;
                continue;
            }
            bool got = false;
            if (packet->stream_index == stream) {
                // EAGAIN means the decoder is full: one picture is taken out first, then the same
                // packet is sent again so that it is not lost.
                if (avcodec_send_packet(codec, packet) == AVERROR(EAGAIN)) {
                    got = Receive();
                    avcodec_send_packet(codec, packet);
                }
                // Packets of other streams are only released.
                if (!got) got = Receive();
            }
            av_packet_unref(packet);
            if (got) return true;
        }
    }

    void Rewind() {
        const AVStream* s = format->streams[stream];
        // Seeks to the stream's start in its own time base; when that fails, to byte 0. The flush
        // drops held pictures, and draining is cleared so reading starts over.
        const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        if (av_seek_frame(format, stream, start, AVSEEK_FLAG_BACKWARD) < 0) av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE);
        avcodec_flush_buffers(codec);
        draining = false;
    }

    // Converts the picture into the frame bitmap (scaled when the stream
    // changed its picture size). The converter writes whole vector words,
    // so it fills an aligned, padded buffer whose rows are then copied.
    void Convert(JBitmap& frame) {
        const int32_t w = frame.Width(), h = frame.Height();
        if (w <= 0 || h <= 0 || !picture->data[0]) return;
        // The aligned output buffer is made again only when the frame size changes; when
        // allocation fails the frame keeps its old content.
        if (w != outputWidth || h != outputHeight) {
            av_freep(&output[0]);
            if (av_image_alloc(output, pitch, w, h, AV_PIX_FMT_BGRA, 64) < 0) return;
            outputWidth = w;
            outputHeight = h;
        }
        // The cached context is reused while the source and target sizes and formats stay the
        // same.
        scaler = sws_getCachedContext(scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                      w, h, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!scaler) return;
        sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, output, pitch);
        // Copied row by row because the buffer's pitch may be wider than w × 4 bytes.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(frame.ScanLine(y), output[0] + static_cast<size_t>(y) * pitch[0], static_cast<size_t>(w) * 4);
    }
    uint8_t* output[4] = {};
    int pitch[4] = {};
    int32_t outputWidth = 0, outputHeight = 0;
};

double TFFmpegVideoPlayer::UsableFrameRate(double framesPerSecond) {
    // For example 0, -5 or NaN all give 25.
    return framesPerSecond > 0.0 && std::isfinite(framesPerSecond) ? framesPerSecond : kDefaultFrameRate;
}

int32_t TFFmpegVideoPlayer::FrameCountOf(int64_t durationMs, double framesPerSecond) {
    // For example 10000 ms at 29.97 fps gives trunc(299.7) = 299 frames.
    const double count = std::trunc(static_cast<double>(durationMs) * 0.001 * UsableFrameRate(framesPerSecond));
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(count >= kMax ? kMax : count > 0 ? count : 0);
}

TFFmpegVideoPlayer::TFFmpegVideoPlayer() {
    // The static runs its lambda once per process, limiting FFmpeg's logging to fatal messages.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
}

TFFmpegVideoPlayer::~TFFmpegVideoPlayer() { Close(); }

int TFFmpegVideoPlayer::ReadCallback(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<TFFmpegVideoPlayer*>(opaque);
    if (!self->stream || size <= 0) return AVERROR_EOF;
    try {
        // The position is read before the read, so the unscrambling knows the file offset of every
        // byte in the buffer.
        const int64_t position = self->stream->Position();
        const int64_t n = self->stream->Read(buffer, size);
        if (n <= 0) return AVERROR_EOF;
        if (self->kind == 1) ScrambleKrmBytes(buffer, n, position);
        return static_cast<int>(n);
    } catch (const std::exception&) {
        // Stream exceptions become an I/O error so that they never pass through FFmpeg's C code.
        return AVERROR(EIO);
    }
}

int64_t TFFmpegVideoPlayer::SeekCallback(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<TFFmpegVideoPlayer*>(opaque);
    // AVSEEK_FORCE is only a hint; AVSEEK_SIZE asks for the file size rather than a move.
    whence &= ~AVSEEK_FORCE;
    if (!self->stream) return -1;
    try {
        if (whence == AVSEEK_SIZE) return self->stream->Size();
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
        const TSeekOrigin origin = whence == SEEK_SET ? soFromBeginning : whence == SEEK_CUR ? soFromCurrent : soFromEnd;
        return self->stream->Seek(offset, origin);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t TFFmpegVideoPlayer::Open(const std::string& path) {
    // Closing first means a failed open leaves nothing of the previous file.
    Close();
    std::string candidate = path;
    const std::string found = FindVideoFile(path, candidate);
    if (found.empty()) {
        // The message names the last path tried, the one in ProgramFolder.
        ProgramData().MessageFileErrors += candidate + " is not exist...\n";
        return -1;
    }
    try {
        stream = std::make_unique<TFileStream>(found, fmOpenRead);
    } catch (const EStreamError&) {
        return -1;
    }
    // The kind comes from the given path's extension, not the found file's name.
    kind = UpperCase(ExtractFileExt(path)) == ".KRM" ? 1 : 0;

    bool ok = false;
    try {
        decoder = std::make_unique<TDecoder>();
        if (decoder->OpenInput(this)) ok = OpenVideoStream();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        Close();
        // Close reset the state to 0; -1 marks a file that opened but holds no video that decodes.
        state = -1;
        return -1;
    }
    fileName = path;
    return 0;
}

bool TFFmpegVideoPlayer::OpenVideoStream() {
    // Walks from the last stream backwards; the first video stream met decides, and a bad size on
    // it fails the open without trying lower streams.
    for (int s = static_cast<int>(decoder->format->nb_streams) - 1; s >= 0; --s) {
        const AVStream* st = decoder->format->streams[s];
        const AVCodecParameters* p = st->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        if (p->width <= 0 || p->height <= 0 || p->width > kMaxPictureSide || p->height > kMaxPictureSide) return false;
        if (!decoder->OpenCodec(s)) return false;
        frame.SetSize(p->width, p->height);
        frame.Fill(0);
        width = frame.Width();
        height = frame.Height();
        state = 1;
        AVRational rate = st->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = st->avg_frame_rate;
        const double fps = UsableFrameRate((rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0);
        const int64_t duration = decoder->format->duration;
        // The container duration is in microseconds, so dividing by 1000 gives milliseconds.
        frameCount = FrameCountOf(duration == AV_NOPTS_VALUE ? 0 : duration / 1000, fps);
        // At least 1, so that callers may divide by it.
        frameRate = fps < 1.0 ? 1 : fps > 1000.0 ? 1000 : static_cast<int32_t>(fps);
        currentFrame = 0;
        codecId = CallerCodecId(p->codec_id);
        codecProfile = p->profile;
        // MPEG-2 durations are not trusted: the frames are counted.
        if (codecId == 2) frameCount = CountFrames();
        return true;
    }
    return false;
}

int32_t TFFmpegVideoPlayer::CountFrames() {
    int32_t n = 0;
    while (n < std::numeric_limits<int32_t>::max() && decoder->Next()) ++n;
    decoder->Rewind();
    return n;
}

void TFFmpegVideoPlayer::Close() {
    decoder.reset();
    stream.reset();
    // kind is not reset here, so it stays until the next Open.
    state = frameCount = frameRate = currentFrame = 0;
    TVideoPlayer::Close();
}

bool TFFmpegVideoPlayer::DecodeNext() { return decoder && decoder->Next(); }

int32_t TFFmpegVideoPlayer::SeekFrame(int32_t n) {
    // Nothing to do without an open file or when the decoder is already at n.
    if (!decoder || n == currentFrame) return 0;
    if (n < currentFrame) {
        decoder->Rewind();
        currentFrame = 0;
    }
    while (currentFrame < n && DecodeNext()) ++currentFrame;
    currentFrame = n;
    return 0;
}

const JBitmap& TFFmpegVideoPlayer::GetFrame(int32_t n) {
    if (frameCount == 0) {
        frame.Fill(0);
        return frame;
    }
    // The unsigned modulo wraps any n: with 100 frames, 250 gives 50 and -2 (4294967294 unsigned)
    // gives 94.
    if (n != -1) SeekFrame(static_cast<int32_t>(static_cast<uint32_t>(n) % static_cast<uint32_t>(frameCount)));
    // Without a new picture the previous frame is returned unchanged and the state becomes 3.
    if (!DecodeNext()) {
        state = 3;
        return frame;
    }
    decoder->Convert(frame);
    state = 2;
    // State 3 as soon as the last counted frame has been given, which is what stops the play
    // window.
    if (++currentFrame >= frameCount) state = 3;
    // The reduction changes the player's own frame, so every caller sees the sign's colours.
    switch (ProgramData().SignColorMode) {
        case 249: frame.ToRedGreen(); break;
        case 252: frame.ToRed(); break;
        default: break;
    }
    return frame;
}

void InstallVideoPlayer() {
    // Each call of the factory gives a new, unopened player.
    SetVideoPlayerFactory([] { return std::unique_ptr<TVideoPlayer>(std::make_unique<TFFmpegVideoPlayer>()); });
}
