// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "com_ptr_win32.hpp"
#include "com_scope_win32.hpp"
#include "icon_directory.hpp"
#include "image_decoder.hpp"
#include "system_text_win32.hpp"

namespace corvane {
namespace {

constexpr const char* kNotAPicture = "could not decode image: not a PNG or ICO picture";

Error decodeFailure(HRESULT hr) {
  return makeError("could not decode image: " + systemErrorText(static_cast<DWORD>(hr)) + " (" +
                   describeHresult(hr) + ")");
}

Result<void> acceptDimensions(const PictureHeader& size, const AcceptDimensions& accept) {
  if (size.width == 0 || size.height == 0) return makeError(kNotAPicture);
  return accept(size.width, size.height);
}

}  // namespace

Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes,
                                 const AcceptDimensions& accept) {
  auto format = sniffImageFormat(bytes);
  if (!format) return makeError(kNotAPicture);
  if (bytes.size() > std::numeric_limits<DWORD>::max())
    return makeError("could not decode image: the picture is larger than 4 GiB");

  // What the headers say the picture measures, accepted before WIC sees the bytes, since a WIC
  // decoder may decode every pixel as soon as it is initialised (Wine's PNG decoder does). Of an
  // icon, only its largest picture reaches WIC: its icon decoder decodes every picture listed.
  std::optional<PictureHeader> declared;
  Result<IconToDecode> picture = IconToDecode{};
  if (*format == ImageFormat::Png) {
    declared = readPngHeader(bytes);
    if (!declared) return makeError("could not decode image: the picture's header is incomplete");
  } else {
    // WIC reads a bitmap of an icon only inside an icon file.
    picture = iconToDecode(bytes);
    if (!picture) return picture.error();
    declared = picture->header;
    if (picture->png) format = ImageFormat::Png;
    bytes = picture->bytes();
  }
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

  // One frame: a PNG has one, and the icon built above holds one picture.
  ComPtr<IWICBitmapFrameDecode> frame;
  if (hr = decoder->GetFrame(0, frame.put()); FAILED(hr)) return decodeFailure(hr);
  UINT width = 0, height = 0;
  if (hr = frame->GetSize(&width, &height); FAILED(hr)) return decodeFailure(hr);
  // Asked again only when the decoder's picture is not the one the headers described.
  if (width != declared->width || height != declared->height) {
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
  hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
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
