/*
 * Holds pixel pictures in two forms and decodes picture files into them. TBitmap32 keeps ARGB
 * pixels and either copies them or blends them by source alpha scaled by MasterAlpha, depending on
 * DrawMode. TBitmap keeps opaque pixels that go in and out as Windows colours. DecodePictureFile
 * finds a file without regard to case, reads it and passes the bytes to DecodePictureBytes. That
 * function gives JPEG data to libjpeg directly and refuses truncated BMPs instead of letting the
 * decoder make up missing rows.
 */
#include "model/bitmap.h"

#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "base/file_util.h"
#include "base/stream.h"

namespace {

// One colour channel of src over dst with weight a (0..255).
inline uint32_t MixChannel(uint32_t s, uint32_t d, uint32_t a) {
    // Adding 127 before dividing rounds to the nearest value. For example, s=255, d=0, a=128 gives
    // 32767/255 = 128.
    return (s * a + d * (255 - a) + 127) / 255;
}

inline uint32_t BlendPixel(uint32_t src, uint32_t dst, uint32_t master) {
    // The effective alpha is source alpha times the master alpha over 255, rounded. At 0 the
    // target stays as it is; at 255 the source is written fully opaque.
    uint32_t a = ((src >> 24) * master + 127) / 255;
    if (a == 0) return dst;
    if (a == 255) return src | 0xFF000000u;
    uint32_t r = MixChannel((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a);
    uint32_t g = MixChannel((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a);
    uint32_t b = MixChannel(src & 0xFF, dst & 0xFF, a);
    uint32_t da = dst >> 24;
    // The result alpha is source over target: a + da*(255-a)/255. For example, a=128 over da=255
    // gives 128 + 127 = 255.
    uint32_t ra = a + (da * (255 - a) + 127) / 255;
    return (ra << 24) | (r << 16) | (g << 8) | b;
}

// Clips r to 0..w x 0..h.
TRect ClipRect(TRect r, int32_t w, int32_t h) {
    // The result may come out with Right < Left or Bottom < Top when r lies outside the picture,
    // so callers must treat such a rect as empty.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, w);
    r.Bottom = std::min(r.Bottom, h);
    return r;
}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    // The data ended early: libjpeg goes on with grey in place of what is
    // missing.
    bool ended = false;
};

// libjpeg's error_exit must not return, so it jumps back to the setjmp in DecodeJpeg.
void JpegErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings are not shown; the end of the data is noted.
void JpegWarning(j_common_ptr info, int level) {
    // Negative levels are warnings. Only a premature end of the data is recorded; every other
    // warning is ignored.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(info->err)->ended = true;
}
void JpegNoOutput(j_common_ptr) {}

// Decodes a JPEG image into an RGB32 QImage. libjpeg reports errors by
// jumping back here; nothing with a destructor lives between setjmp and
// the jump, the output picture is filled through a raw pointer.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, QImage& out) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegWarning;
    err.mgr.output_message = JpegNoOutput;
    // The picture is held through a raw pointer so that the error branch can free it after a
    // longjmp.
    QImage* image = new QImage();
    // The pointer is volatile so that, after setjmp returns through a jump, it holds its last
    // stored value and delete[] frees the right buffer.
    JSAMPLE* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        delete[] row;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    // Zero sizes, output that is not 3 channels and more than 2^28 pixels (1 GiB at 4 bytes each)
    // are refused before any allocation.
    if (w <= 0 || h <= 0 || info.output_components != 3 || static_cast<int64_t>(w) * h > (1 << 28)) {
        jpeg_destroy_decompress(&info);
        delete image;
        // No row buffer exists yet at this point, so only the picture is freed.
        return false;
    }
    *image = QImage(w, h, QImage::Format_RGB32);
    row = new JSAMPLE[static_cast<size_t>(w) * 3];
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        auto* line = reinterpret_cast<uint32_t*>(image->scanLine(y));
        // Each RGB triple is packed as 0xFFRRGGBB, an opaque RGB32 pixel.
        for (int x = 0; x < w; ++x)
            line[x] = 0xFF000000u | (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    // A file cut before its last picture line is damaged; one that lacks
    // only its end marker gave every line.
    if (err.ended) longjmp(err.jump, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete[] row;
    // out is changed only on success; every failure path leaves it as it was.
    out = *image;
    delete image;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TBitmap32

void TBitmap32::SetSize(int32_t width, int32_t height) {
    // Negative sizes become 0, and every pixel is reset to 0 (transparent black); nothing of the
    // old contents is kept.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void TBitmap32::Clear(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

void TBitmap32::FillRect(TRect r, uint32_t pixel) {
    r = ClipRect(r, width_, height_);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::fill(ScanLine(y) + r.Left, ScanLine(y) + std::max(r.Left, r.Right), pixel);
}

void TBitmap32::DrawTo(TBitmap32& target, int32_t x, int32_t y) const {
    // The overlap is found in source coordinates. For example, x=-10, source width 50 and target
    // width 30 give x0=10 and x1=40, so source columns 10..39 land on target columns 0..29.
    const int32_t x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int32_t x1 = std::min(width_, target.width_ - x), y1 = std::min(height_, target.height_ - y);
    for (int32_t sy = y0; sy < y1; ++sy) {
        const uint32_t* s = ScanLine(sy);
        // d is offset by x, so d[sx] is target column sx + x.
        uint32_t* d = target.ScanLine(sy + y) + x;
        for (int32_t sx = x0; sx < x1; ++sx)
            d[sx] = DrawMode == dmOpaque ? s[sx] : BlendPixel(s[sx], d[sx], MasterAlpha);
    }
}

void TBitmap32::DrawTo(TBitmap32& target, const TRect& dst, const TRect& src) const {
    const int32_t dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    for (int32_t dy = 0; dy < dh; ++dy) {
        const int32_t ty = dst.Top + dy;
        // Nearest-neighbour scaling is done in 64 bits. With dh=4 and sh=2, rows dy 0 and 1 read
        // source row 0 and rows 2 and 3 read row 1. Pixels falling outside either picture are
        // skipped one by one.
        const int32_t sy = src.Top + static_cast<int32_t>(static_cast<int64_t>(dy) * sh / dh);
        if (ty < 0 || ty >= target.height_ || sy < 0 || sy >= height_) continue;
        for (int32_t dx = 0; dx < dw; ++dx) {
            const int32_t tx = dst.Left + dx;
            const int32_t sx = src.Left + static_cast<int32_t>(static_cast<int64_t>(dx) * sw / dw);
            if (tx < 0 || tx >= target.width_ || sx < 0 || sx >= width_) continue;
            uint32_t& d = target.ScanLine(ty)[tx];
            d = DrawMode == dmOpaque ? Pixel(sx, sy) : BlendPixel(Pixel(sx, sy), d, MasterAlpha);
        }
    }
}

QImage TBitmap32::Image() {
    if (Empty()) return QImage();
    // The QImage wraps pixels_ without copying them. It is valid only until the vector
    // reallocates, for example on SetSize.
    return QImage(reinterpret_cast<uchar*>(pixels_.data()), width_, height_, width_ * 4, QImage::Format_ARGB32);
}

void TBitmap32::AssignImage(const QImage& image) {
    QImage src = image.convertToFormat(QImage::Format_ARGB32);
    SetSize(src.width(), src.height());
    for (int32_t y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        std::copy(line, line + width_, ScanLine(y));
    }
}

// ------------------------------------------------------------------ TBitmap

void TBitmap::SetSize(int32_t width, int32_t height) {
    // Unlike TBitmap32::SetSize, this keeps the overlapping top-left area and fills new area with
    // opaque black. The same size returns at once with the pixels untouched.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    std::vector<uint32_t> fresh(static_cast<size_t>(width) * height, 0xFF000000u);
    const int32_t cw = std::min(width, width_), ch = std::min(height, height_);
    for (int32_t y = 0; y < ch; ++y)
        std::copy(ScanLine(y), ScanLine(y) + cw, fresh.data() + static_cast<size_t>(y) * width);
    pixels_.swap(fresh);
    width_ = width;
    height_ = height;
}

TColor TBitmap::GetPixel(int32_t x, int32_t y) const {
    // Reads outside the picture give 0, and SetPixel ignores them.
    return Contains(x, y) ? WinColor(ScanLine(y)[x]) : 0;
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor c) {
    if (Contains(x, y)) ScanLine(y)[x] = Color32(c);
}

void TBitmap::Fill(TColor c) { std::fill(pixels_.begin(), pixels_.end(), Color32(c)); }

void TBitmap::FillRect(TRect r, TColor c) {
    r = ClipRect(r, width_, height_);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::fill(ScanLine(y) + r.Left, ScanLine(y) + std::max(r.Left, r.Right), Color32(c));
}

void TBitmap::Invert() {
    // Only the colour bits are flipped; alpha stays fully opaque.
    for (uint32_t& p : pixels_) p = 0xFF000000u | (~p & 0x00FFFFFFu);
}

void TBitmap::Draw(int32_t x, int32_t y, const TBitmap& source) {
    const int32_t x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int32_t x1 = std::min(source.width_, width_ - x), y1 = std::min(source.height_, height_ - y);
    for (int32_t sy = y0; sy < y1; ++sy)
        if (x1 > x0) std::copy(source.ScanLine(sy) + x0, source.ScanLine(sy) + x1, ScanLine(sy + y) + x + x0);
}

void TBitmap::AssignImage(const QImage& image) {
    QImage src = image.convertToFormat(QImage::Format_RGB32);
    width_ = src.width();
    height_ = src.height();
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    for (int32_t y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        uint32_t* d = ScanLine(y);
        // Alpha is forced to 0xFF so that every pixel keeps the opaque rule TBitmap uses
        // everywhere else.
        for (int32_t x = 0; x < width_; ++x) d[x] = line[x] | 0xFF000000u;
    }
}

// ----------------------------------------------------------- picture files

namespace {

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
    uint32_t v = 0;
    // Bytes are assembled little-endian. The caller must ensure at + width <= size; CutBitmapFile
    // checks for 34 bytes before its reads, which end at byte 34.
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// True for a BMP that ends before the size its header gives, or (kept
// uncompressed) before the last row of its points: Qt decodes such a file
// with the missing rows made up.
bool CutBitmapFile(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    // A BM signature with fewer than 34 bytes cannot hold the header fields read below, so it
    // counts as cut.
    if (bytes.size() < 34) return true;
    const uint32_t fileSize = LittleEndian(bytes, 2, 4);
    // A zero size field is not checked against the data length.
    if (fileSize != 0 && fileSize > bytes.size()) return true;
    const uint64_t offset = LittleEndian(bytes, 10, 4);
    const uint32_t headerSize = LittleEndian(bytes, 14, 4);
    const uint32_t compression = LittleEndian(bytes, 30, 4);
    // Only BI_RGB (0) and BI_BITFIELDS (3) have a row size that follows from width and bit depth.
    // Other compressions and older headers are left to Qt.
    if (headerSize < 40 || (compression != 0 && compression != 3)) return false;
    const int64_t width = static_cast<int32_t>(LittleEndian(bytes, 18, 4));
    const int64_t height = static_cast<int32_t>(LittleEndian(bytes, 22, 4));
    const uint64_t bits = LittleEndian(bytes, 28, 2);
    // Rows are padded to 4 bytes: width 10 at 24 bits gives (240+31)/32 = 8 words, or 32 bytes. A
    // negative height marks a top-down file, so absolute values are used.
    const uint64_t row = ((static_cast<uint64_t>(width < 0 ? -width : width) * bits + 31) / 32) * 4;
    return offset + row * static_cast<uint64_t>(height < 0 ? -height : height) > bytes.size();
}

}  // namespace

bool DecodePictureBytes(const std::vector<uint8_t>& bytes, QImage& image) {
    // FF D8 FF opens a JPEG stream. Sending it to libjpeg means a truncated file is detected
    // rather than filled in with grey.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpeg(bytes, image);
    if (CutBitmapFile(bytes)) return false;
    QImage decoded;
    // The length is clamped to INT32_MAX because loadFromData takes an int.
    if (!decoded.loadFromData(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX))) ||
        decoded.isNull())
        return false;
    image = decoded;
    return true;
}

bool DecodePictureFile(const std::string& path, QImage& image) {
    // The path is converted to native form and looked up without regard to case; an empty result
    // means no file was found.
    std::string found = FindFileNoCase(ToNativePath(path));
    if (found.empty()) return false;
    try {
        return DecodePictureBytes(ReadWholeFile(found), image);
    } catch (const Exception&) {
        return false;
    }
}
