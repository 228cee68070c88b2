#include "os/file_system.hpp"
#include "os/image_decoder.hpp"
#include "shell/modules/builtin_modules.hpp"
#include "support/utf8_path.hpp"

namespace corvane {
namespace {

// A picture file larger than this is refused before it is read; no picture within the pixel cap
// needs more.
constexpr std::uint64_t kMaxImageFileBytes = 256u << 20;

Result<std::vector<std::uint8_t>> bytesArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (!value->is_array())
    return invalidArgs(call, key,
                       std::string("invalid type: ") + value->type_name() + ", expected bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value->size());
  for (const nlohmann::json& item : *value) {
    auto byte = asUnsigned(item);
    if (!byte || *byte > 255) return invalidArgs(call, key, "expected bytes from 0 to 255");
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

Result<std::vector<std::uint8_t>> readPictureFile(const std::string& text) {
  // The system would read the path only up to a NUL, which can name another file.
  if (text.find('\0') != std::string::npos) return makeError("the path contains a NUL character");
  if (text.empty()) return makeError("the path is empty");
  const Path path = pathFromUtf8(text);
  auto failed = [&](const std::string& why) {
    return makeError("could not read " + text + ": " + why);
  };
  // Only a plain file: a pipe or a device could keep a worker waiting for ever.
  const FileStatus status = fileStatus(path);
  if (status.error) return failed(status.error.message());
  if (status.type == FileType::directory) return failed("it is a folder");
  if (status.type != FileType::regular) return failed("it is not a plain file");
  FileBytes file = readWholeFile(path, kMaxImageFileBytes);
  switch (file.stop) {
    case ReadStop::none:
      break;
    case ReadStop::open:
      return failed(file.error.message());
    case ReadStop::size:
      return failed("its size cannot be read");
    case ReadStop::tooLarge:
      return failed("it is larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
    case ReadStop::read:
      return failed("reading stopped");
  }
  return std::move(file.bytes);
}

// The bytes of pixels a picture of these dimensions holds; only for dimensions already checked,
// which keeps the product far from overflowing.
std::uint64_t pictureBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

// Refused before the decoder takes pixel memory: too large for any page, or more than the
// window's pictures have room for.
Result<ImageData> decode(const ResourceTable& resources, const std::string& windowLabel,
                         std::span<const std::uint8_t> bytes) {
  auto accept = [&](std::uint64_t width, std::uint64_t height) -> Result<void> {
    if (auto ok = checkImageDimensions(width, height); !ok) return ok;
    return resources.checkPictureRoom(windowLabel, pictureBytes(width, height));
  };
  auto decoded = decodeImage(bytes, accept);
  if (!decoded) return decoded.error();
  // The decoder asked first; this also checks that the pixels fill the picture.
  return makeImage(decoded->width, decoded->height, std::move(decoded->rgba));
}

}  // namespace

Module imageModule(const ModuleServices& services) {
  ResourceTable& resources = services.resources;
  Module module{"image", std::nullopt, {}};
  // Pictures are made and read on the workers: decoding and the pixel lists pages ask for can
  // take a while, and the resource table may be used from any thread.
  auto add = [&](const char* name, std::function<CommandResult(const CommandCall&)> run) {
    module.commands.emplace(name, Command{CommandThread::Worker, std::move(run)});
  };
  // The window's budget was asked before the pixels were made; it is asked again as the picture
  // goes in, since other workers may have added pictures meanwhile.
  auto keep = [&resources](const CommandCall& call, Result<ImageData> image) -> CommandResult {
    if (!image) return image.error();
    auto rid = resources.addPicture(call.windowLabel, call.document,
                                    std::make_shared<ImageData>(std::move(*image)));
    if (!rid) return rid.error();
    return *rid;
  };
  // A window with no room for another picture, whatever its size, refuses before any work.
  auto room = [&resources](const CommandCall& call) {
    return resources.checkPictureRoom(call.windowLabel, 0);
  };

  add("new", [&resources, keep](const CommandCall& call) -> CommandResult {
    auto width = unsignedArg(call, "width");
    if (!width) return width.error();
    auto height = unsignedArg(call, "height");
    if (!height) return height.error();
    // Refused before the pixel list is copied, naming the side that is out of range: an empty
    // width, or else the height that takes the picture past the pixel limit.
    if (auto ok = checkImageDimensions(*width, *height); !ok) {
      const bool widthWrong = *width == 0 || *width > kMaxImagePixels;
      return invalidArgs(call, widthWrong ? "width" : "height", ok.error().message);
    }
    if (auto ok = resources.checkPictureRoom(call.windowLabel, pictureBytes(*width, *height)); !ok)
      return ok.error();
    auto rgba = bytesArg(call, "rgba");
    if (!rgba) return rgba.error();
    auto image = makeImage(*width, *height, std::move(*rgba));
    if (!image) return invalidArgs(call, "rgba", image.error().message);
    return keep(call, std::move(image));
  });
  add("from_bytes", [&resources, keep, room](const CommandCall& call) -> CommandResult {
    if (auto ok = room(call); !ok) return ok.error();
    auto bytes = bytesArg(call, "bytes");
    if (!bytes) return bytes.error();
    return keep(call, decode(resources, call.windowLabel, *bytes));
  });
  add("from_path", [&resources, keep, room](const CommandCall& call) -> CommandResult {
    auto path = stringArg(call, "path");
    if (!path) return path.error();
    if (auto ok = room(call); !ok) return ok.error();
    auto bytes = readPictureFile(*path);
    if (!bytes) return bytes.error();
    return keep(call, decode(resources, call.windowLabel, *bytes));
  });
  add("rgba", [&resources](const CommandCall& call) -> CommandResult {
    auto rid = unsignedArg(call, "rid");
    if (!rid) return rid.error();
    auto image = resources.image(call.windowLabel, *rid);
    if (!image) return image.error();
    // Handed over as bytes: the answer counts its text before writing it, and a picture too
    // large to send costs no JSON numbers.
    return nlohmann::json::binary((*image)->rgba);
  });
  add("size", [&resources](const CommandCall& call) -> CommandResult {
    auto rid = unsignedArg(call, "rid");
    if (!rid) return rid.error();
    auto image = resources.image(call.windowLabel, *rid);
    if (!image) return image.error();
    return nlohmann::json{{"width", (*image)->width}, {"height", (*image)->height}};
  });
  return module;
}

}  // namespace corvane
