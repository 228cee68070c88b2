// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "com_ptr_win32.hpp"
#include "com_scope_win32.hpp"
#include "image_decoder.hpp"
#include "system_text_win32.hpp"

namespace corvane {
namespace {

constexpr const char* kNotAPicture = "could not decode image: not a PNG or ICO picture";

Error decodeFailure(HRESULT hr) {
  return makeError("could not decode image: " + systemErrorText(static_cast<DWORD>(hr)) + " (" +
                   describeHresult(hr) + ")");
}

struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
  bool operator==(const Dimensions&) const = default;
};

std::uint32_t bigEndian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         at[3];
}
std::uint32_t littleEndian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[3]} << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 |
         at[0];
}

// A PNG's size from its first chunk, which must be the header.
std::optional<Dimensions> pngDimensions(std::span<const std::uint8_t> png) {
  constexpr std::uint8_t kHeader[] = {'I', 'H', 'D', 'R'};
  if (png.size() < 24 || !std::equal(std::begin(kHeader), std::end(kHeader), png.begin() + 12))
    return std::nullopt;
  return Dimensions{bigEndian32(png.subspan(16)), bigEndian32(png.subspan(20))};
}

// An icon picture's size as its decoder reads it: the PNG's header, or the bitmap's, whose
// height counts the mask's rows too; the directory's bytes (0 meaning 256) otherwise.
Dimensions iconPictureDimensions(std::span<const std::uint8_t> icon, std::size_t entry) {
  const auto directory = icon.subspan(6 + 16 * entry, 16);
  Dimensions listed{directory[0] ? directory[0] : 256u, directory[1] ? directory[1] : 256u};
  const std::uint64_t size = littleEndian32(directory.subspan(8));
  const std::uint64_t offset = littleEndian32(directory.subspan(12));
  if (offset + size > icon.size()) return listed;
  const auto picture =
      icon.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  if (sniffImageFormat(picture) == ImageFormat::Png) return pngDimensions(picture).value_or(listed);
  if (picture.size() < 12) return listed;
  const auto width = static_cast<std::int32_t>(littleEndian32(picture.subspan(4)));
  const auto height = static_cast<std::int32_t>(littleEndian32(picture.subspan(8)));
  return Dimensions{static_cast<std::uint32_t>(std::abs(std::int64_t{width})),
                    static_cast<std::uint32_t>(std::abs(std::int64_t{height}) / 2)};
}

// What the bytes say the picture measures: of an icon, its largest picture. Read before WIC sees
// the bytes, since a WIC decoder may decode every pixel as soon as it is initialised (Wine's PNG
// decoder does), and the size must be accepted before any pixel memory is taken.
std::optional<Dimensions> declaredDimensions(std::span<const std::uint8_t> bytes,
                                             ImageFormat format) {
  if (format == ImageFormat::Png) return pngDimensions(bytes);
  const std::size_t count = std::size_t{bytes[4]} | std::size_t{bytes[5]} << 8;
  if (bytes.size() < 6 + 16 * count) return std::nullopt;
  Dimensions largest;
  for (std::size_t entry = 0; entry < count; ++entry) {
    const Dimensions found = iconPictureDimensions(bytes, entry);
    if (found.pixels() > largest.pixels()) largest = found;
  }
  return largest;
}

Result<void> acceptDimensions(const Dimensions& size, const AcceptDimensions& accept) {
  if (size.width == 0 || size.height == 0) return makeError(kNotAPicture);
  return accept(size.width, size.height);
}

// Of an icon, the picture with the most pixels (the first of equals); a PNG has one frame.
Result<ComPtr<IWICBitmapFrameDecode>> largestFrame(IWICBitmapDecoder& decoder) {
  UINT count = 0;
  if (HRESULT hr = decoder.GetFrameCount(&count); FAILED(hr)) return decodeFailure(hr);
  if (count == 0) return makeError(kNotAPicture);
  ComPtr<IWICBitmapFrameDecode> best;
  unsigned long long bestPixels = 0;
  for (UINT index = 0; index < count; ++index) {
    ComPtr<IWICBitmapFrameDecode> frame;
    if (HRESULT hr = decoder.GetFrame(index, frame.put()); FAILED(hr)) return decodeFailure(hr);
    UINT width = 0, height = 0;
    if (HRESULT hr = frame->GetSize(&width, &height); FAILED(hr)) return decodeFailure(hr);
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (!best || pixels > bestPixels) {
      best = std::move(frame);
      bestPixels = pixels;
    }
  }
  return best;
}

}  // namespace

Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes,
                                 const AcceptDimensions& accept) {
  const auto format = sniffImageFormat(bytes);
  if (!format) return makeError(kNotAPicture);
  if (bytes.size() > std::numeric_limits<DWORD>::max())
    return makeError("could not decode image: the picture is larger than 4 GiB");

  const auto declared = declaredDimensions(bytes, *format);
  if (!declared) return makeError("could not decode image: the picture's header is incomplete");
  if (auto accepted = acceptDimensions(*declared, accept); !accepted) return accepted.error();

  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(hr)) return decodeFailure(hr);

  // The stream reads the caller's bytes in place; they outlive every object made here.
  ComPtr<IWICStream> stream;
  if (hr = factory->CreateStream(stream.put()); FAILED(hr)) return decodeFailure(hr);
  hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()));
  if (FAILED(hr)) return decodeFailure(hr);

  // The decoder of the sniffed format only: WIC's own detection would try every codec the
  // system has installed on a page's bytes.
  const GUID& container =
      *format == ImageFormat::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatIco;
  ComPtr<IWICBitmapDecoder> decoder;
  if (hr = factory->CreateDecoder(container, nullptr, decoder.put()); FAILED(hr))
    return decodeFailure(hr);
  if (hr = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand); FAILED(hr))
    return decodeFailure(hr);

  auto frame = largestFrame(*decoder.get());
  if (!frame) return frame.error();
  UINT width = 0, height = 0;
  if (hr = (*frame)->GetSize(&width, &height); FAILED(hr)) return decodeFailure(hr);
  // Asked again only when the decoder's picture is not the one the headers described.
  if (Dimensions{width, height} != *declared) {
    if (auto accepted = acceptDimensions({width, height}, accept); !accepted)
      return accepted.error();
  }
  // CopyPixels measures its buffer in a UINT.
  const unsigned long long size = 4ull * width * height;
  if (size > std::numeric_limits<UINT>::max())
    return makeError("could not decode image: the picture is too large to decode");

  // Straight alpha (not the premultiplied PRGBA), rows from the top as WIC gives them.
  ComPtr<IWICFormatConverter> converter;
  if (hr = factory->CreateFormatConverter(converter.put()); FAILED(hr)) return decodeFailure(hr);
  hr = converter->Initialize(frame->get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
                             nullptr, 0.0, WICBitmapPaletteTypeCustom);
  if (FAILED(hr)) return decodeFailure(hr);

  DecodedImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(size));
  hr = converter->CopyPixels(nullptr, 4 * width, static_cast<UINT>(size), image.rgba.data());
  if (FAILED(hr)) return decodeFailure(hr);
  return image;
}

}  // namespace corvane
