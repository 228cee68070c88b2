#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glib_owners_linux.hpp"
#include "icon_directory.hpp"
#include "image_decoder.hpp"

namespace corvane {
namespace {

constexpr const char* kNotAPicture = "could not decode image: not a PNG or ICO picture";

struct SizeCheck {
  const AcceptDimensions* accept = nullptr;
  std::optional<PictureHeader> accepted;  // asked already, from the headers
  std::optional<Error> refused;
  int rowsDecoded = 0;  // the lowest row the loader has filled, plus one
};

// Asking the loader for a zero size makes it stop before it takes memory for the pixels.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  if (check->refused) return;
  // Asked again only when the loader's picture is not the one the headers described.
  const bool askedAlready = check->accepted && check->accepted->width == std::uint32_t(width) &&
                            check->accepted->height == std::uint32_t(height);
  if (width <= 0 || height <= 0) {
    check->refused = makeError(kNotAPicture);
  } else if (!askedAlready) {
    if (auto ok = (*check->accept)(width, height); !ok) check->refused = ok.error();
  }
  if (check->refused) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The loader hands out a partly filled picture when the bytes end early, as a browser shows half
// an image; a page asking for a picture gets all of it or an error.
void onAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  check->rowsDecoded = std::max(check->rowsDecoded, y + height);
}

Error decodeFailure(const GErrorPtr& error) {
  return makeError(std::string("could not decode image: ") +
                   (error ? error->message : "the picture is incomplete"));
}

// Calls a GLib function that reports failure through a GError, keeping the error.
template <class Call>
auto withError(GErrorPtr& error, Call call) {
  GError* raw = nullptr;
  auto result = call(&raw);
  error.reset(raw);
  return result;
}

DecodedImage toRgba(GdkPixbuf* pixbuf) {
  DecodedImage image;
  image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
  image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(std::size_t(image.width) * image.height * 4);
  std::uint8_t* out = image.rgba.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const guint8* row = pixels + std::size_t(y) * stride;
    for (std::uint32_t x = 0; x < image.width; ++x, out += 4) {
      const guint8* in = row + std::size_t(x) * channels;
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = channels == 4 ? in[3] : 0xff;
    }
  }
  return image;
}

}  // namespace

Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes,
                                 const AcceptDimensions& accept) {
  auto format = sniffImageFormat(bytes);
  if (!format) return makeError(kNotAPicture);
  // Of an icon, only its largest picture reaches the loader: GdkPixbuf's icon loader reads every
  // picture listed and refuses PNG pictures, which its PNG loader reads.
  std::optional<PictureHeader> accepted;
  Result<IconToDecode> picture = IconToDecode{};
  if (*format == ImageFormat::Ico) {
    picture = iconToDecode(bytes);
    if (!picture) return picture.error();
    if (auto ok = accept(picture->header.width, picture->header.height); !ok) return ok.error();
    accepted = picture->header;
    if (picture->png) format = ImageFormat::Png;
    bytes = picture->bytes();
  }
  GErrorPtr error;
  auto loader = GObjectPtr<GdkPixbufLoader>::adopt(withError(error, [&](GError** raw) {
    return gdk_pixbuf_loader_new_with_type(*format == ImageFormat::Png ? "png" : "ico", raw);
  }));
  if (!loader) return decodeFailure(error);
  SizeCheck check{&accept, accepted, std::nullopt};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &check);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(onAreaUpdated), &check);

  const bool written = withError(error, [&](GError** raw) {
    return gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), raw);
  });
  // Closing is required either way; after a good write, its error is the one that says the bytes
  // ended early.
  GErrorPtr closeError;
  const bool closed = withError(closeError, [&](GError** raw) {
    return gdk_pixbuf_loader_close(loader.get(), written ? raw : nullptr);
  });
  if (check.refused) return *check.refused;
  if (!written) return decodeFailure(error);
  if (!closed) return decodeFailure(closeError);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf || check.rowsDecoded < gdk_pixbuf_get_height(pixbuf))
    return makeError("could not decode image: the picture ends early");
  return toRgba(pixbuf);
}

}  // namespace corvane
