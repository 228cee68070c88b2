#pragma once
// What pages make (pictures, menus, menu items) lives here, per window, under numeric ids that
// pages pass back. A window's page reaches only its own window's resources; an id is never
// handed out twice, so a freed id or another window's id is simply not found. Any thread: pictures
// are decoded on workers. Menu nodes themselves are changed on the UI thread only.
//
// Pictures are large and cheap to ask for, so each window's page may hold only so many of them,
// and only so many bytes of pixels, at a time. The bytes are counted for as long as anything
// holds the pixels: the table, a menu icon, a native menu showing one; closing a picture or
// starting a new document makes room once the last of them lets go.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "resources/image_data.hpp"
#include "resources/menu_model.hpp"
#include "support/result.hpp"

namespace corvane {

using Resource = std::variant<std::shared_ptr<ImageData>, std::shared_ptr<MenuNode>>;
// Counts the documents a window has shown (see ResourceTable::document).
using DocumentNumber = std::uint64_t;

// What one window's page may hold in pictures at a time: enough for the icons and images of a real
// page, and bytes for two pictures of the largest size a page may make (8192 x 4096, 128 MiB).
inline constexpr std::size_t kMaxPicturesPerWindow = 64;
inline constexpr std::uint64_t kMaxPictureBytesPerWindow = 256ull << 20;
static_assert(kMaxPictureBytesPerWindow >= kMaxImagePixels * 4,
              "a window must be able to hold the largest picture a page may make");

// And in menus: each node costs its texts (its own and the page's id for it) and this much for
// the node itself, so that neither long texts nor a great many small nodes grow without end.
inline constexpr std::uint64_t kMaxMenuBytesPerWindow = 16ull << 20;
inline constexpr std::uint64_t kMenuNodeBytes = 256;

struct PictureBudget {
  std::size_t pictures = kMaxPicturesPerWindow;
  std::uint64_t bytes = kMaxPictureBytesPerWindow;
  std::uint64_t menuBytes = kMaxMenuBytesPerWindow;
};

// What a node with these texts costs of its window's menu bytes.
std::uint64_t menuNodeBytes(std::string_view text, std::string_view id);

class ResourceTable {
 public:
  explicit ResourceTable(PictureBudget budget = {}) : budget_(budget) {}

  // Never refused; a picture added here counts against its window's budget all the same. Pages'
  // pictures come in through addPicture. A picture's pixels count from here until the last
  // holder of the pointer the table keeps lets go.
  ResourceId add(const std::string& windowLabel, Resource resource);
  // Whether a picture of `bytes` bytes of pixels would fit the window's budget now: asked before
  // a picture is copied or decoded, so that a page over its budget costs no pixel memory.
  // "too many pictures in this window: the limit is <n>; close some with resources.close", or
  // "too many picture bytes in this window: its pictures would hold <b> bytes, the limit is
  // <m>; close some with resources.close".
  Result<void> checkPictureRoom(const std::string& windowLabel, std::uint64_t bytes) const;
  // Adds a page's picture if it fits and the document that asked for it (see document()) is
  // still the window's, checked and added under one lock: two workers that both passed
  // checkPictureRoom cannot both take the last room, and a picture finished after its page left
  // is freed, never handed to the next page. Same refusals as checkPictureRoom, and "the page
  // that asked for this picture has been replaced".
  Result<ResourceId> addPicture(const std::string& windowLabel, DocumentNumber document,
                                std::shared_ptr<ImageData> image);
  // Pixels the window's page has made held outside the table (a menu icon's copy at the size it
  // is shown): no picture of the count, but bytes of the budget for as long as anything holds
  // them. The byte refusal of checkPictureRoom.
  Result<std::shared_ptr<ImageData>> holdPixels(const std::string& windowLabel, ImageData pixels);
  // Counts `bytes` (menuNodeBytes) for the node in its window's menu bytes in place of what it
  // held before, for as long as the node lives; refused, with nothing changed, when the window's
  // menus would hold more than the budget: "too many menu bytes in this window: its menus would
  // hold <b> bytes, the limit is <m>; close some with resources.close". Like pixels, a closed node
  // counts until the last menu that holds it lets go.
  Result<void> chargeMenuNode(const std::string& windowLabel, MenuNode& node, std::uint64_t bytes);
  std::uint64_t menuBytes(const std::string& windowLabel) const;
  // "resource id <n> not found" when the window holds no resource under that id.
  Result<Resource> get(const std::string& windowLabel, ResourceId rid) const;
  // "resource id <n> is not an image" / "... is not a menu or menu item" for the other kind.
  Result<std::shared_ptr<ImageData>> image(const std::string& windowLabel, ResourceId rid) const;
  Result<std::shared_ptr<MenuNode>> menuNode(const std::string& windowLabel, ResourceId rid) const;
  // Drops the table's reference; menus that hold the resource keep what they hold, and a
  // picture's bytes count until they let go.
  Result<void> close(const std::string& windowLabel, ResourceId rid);
  // A new document in the window starts with nothing, and under a new document number.
  void forgetWindow(const std::string& windowLabel);
  // The number of the document the window shows, as far as its resources go: 0 until
  // forgetWindow is first called, one more with each call. A call's result that lands later is
  // kept only while the number it started under is still the window's.
  DocumentNumber document(const std::string& windowLabel) const;
  std::size_t count(const std::string& windowLabel) const;
  // The pictures the table holds for the window, and the bytes of every picture and copy made
  // for its pages that something still holds.
  std::size_t pictureCount(const std::string& windowLabel) const;
  std::uint64_t pictureBytes(const std::string& windowLabel) const;

 private:
  struct Window {
    std::map<ResourceId, Resource> held;
    std::size_t pictures = 0;
  };
  // The bytes of a window's pixels still held anywhere. Pixels are let go on any thread, and
  // possibly after the table is gone, so each holds the count it is in.
  using PixelBytes = std::shared_ptr<std::atomic<std::uint64_t>>;

  // A refusal when `bytes` more would not fit; `picture`: a picture of the count as well.
  Result<void> checkRoom(const std::string& windowLabel, std::uint64_t bytes, bool picture) const;
  ResourceId addLocked(const std::string& windowLabel, Resource resource);
  // The image, counted in its window's bytes until the last copy of the pointer returned goes.
  std::shared_ptr<ImageData> chargeLocked(const std::string& windowLabel,
                                          std::shared_ptr<ImageData> image);
  DocumentNumber documentLocked(const std::string& windowLabel) const;

  template <class T>
  Result<std::shared_ptr<T>> typed(const std::string& windowLabel, ResourceId rid,
                                   const char* kind) const;

  mutable std::mutex mutex_;
  const PictureBudget budget_;
  std::map<std::string, Window> windows_;
  std::map<std::string, DocumentNumber> documents_;
  std::map<std::string, PixelBytes> pixelBytes_;  // kept across documents: an old page's pixels
                                                  // may still be held
  std::map<std::string, PixelBytes> menuBytes_;   // the same for menu nodes
  ResourceId next_ = 1;
};

}  // namespace corvane
