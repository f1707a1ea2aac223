#include "media/gpBitmap.h"

#include <cstring>

namespace media {

void TJPEGImage::LoadFromStream(rtl::Stream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Remaining()));
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    LoadFromMemory(bytes.data(), bytes.size());
}

void TJPEGImage::LoadFromFile(const std::string& fileName) {
    rtl::FileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    TJPEGImage::LoadFromStream(file);
}

void TGPJPEGImage::LoadFromStream(rtl::Stream& stream) {
    const int64_t remaining = stream.Remaining();
    if (remaining < 4) throw rtl::EJPEG("JPEG data length missing");
    const auto length = stream.ReadValue<int32_t>();
    if (length <= 0 || length > remaining - 4) throw rtl::EJPEG("JPEG data length out of range");
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.ReadBuffer(bytes.data(), length);
    LoadFromMemory(bytes.data(), bytes.size());
}

void TGPJPEGImage::LoadFromFile(const std::string& fileName) { TJPEGImage::LoadFromFile(fileName); }

void TGPBitmap::LoadFromStream(rtl::Stream& stream) {
    const int64_t start = stream.Position();
    uint8_t magic[3] = {};
    stream.Read(magic, 3);
    if (magic[0] == 'B' && magic[1] == 'M') {
        FormatKind = gpbBMP;
    } else if (std::memcmp(magic, "GIF", 3) == 0) {
        FormatKind = gpbGIF;
    } else {
        // JPEG data is known by the "JFIF" its header names at bytes 6..9 (behind the length,
        // when there is one); other JPEG data (Exif, Adobe) is of no kind this loader knows.
        char name[4] = {};
        FormatKind = gpbUnknown;
        if (HeaderOffset >= 0) {
            stream.SetPosition(start + HeaderOffset + 6);
            if (stream.Read(name, sizeof name) == sizeof name && std::memcmp(name, "JFIF", 4) == 0)
                FormatKind = gpbJPEG;
        }
    }
    stream.SetPosition(start);
    // Only a loader that runs can fail (by raising); kinds it does not decode leave the
    // picture as it was, with no failure.
    if (FormatKind == gpbBMP) {
        TDIB::LoadFromStream(stream);
    } else if (FormatKind == gpbJPEG && (HeaderOffset == 0 || HeaderOffset == 4)) {
        TGPJPEGImage prefixed;
        TJPEGImage plain;
        TJPEGImage& jpeg = HeaderOffset == 4 ? static_cast<TJPEGImage&>(prefixed) : plain;
        jpeg.PixelFormat = TJPEGPixelFormat::jf8Bit;
        jpeg.LoadFromStream(stream);
        Assign(jpeg.Bitmap());
    }
    Failure = false;
}

void TGPBitmap::LoadFromFile(const std::string& fileName) {
    rtl::FileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    HeaderOffset = 0;
    try {
        LoadFromStream(file);
    } catch (...) {
        HeaderOffset = 4;
        throw;
    }
    HeaderOffset = 4;
}

}  // namespace media
