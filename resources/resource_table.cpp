/*
 * Keeps each window's resources under ids from one rising counter and meters their memory against
 * a budget. The public methods take mutex_, directly or through get, and work through helpers that
 * expect it to be held already, because a std::mutex cannot be locked twice by one thread. A
 * page's picture passes the document and room checks, then chargeLocked wraps it in an owner that
 * gives its bytes back when the last pointer goes. The byte counters therefore live apart from
 * windows_ and outlast both close and forgetWindow.
 */
#include "resource_table.hpp"

#include <limits>

namespace corvane {
namespace {

Error notFound(ResourceId rid) {
  return makeError("resource id " + std::to_string(rid) + " not found");
}

// Tests which alternative the variant holds, not the pointer, so a null image is still a picture.
// addLocked counts by alternative as well, which keeps Window::pictures balanced when close
// subtracts.
bool isPicture(const Resource& resource) {
  return std::holds_alternative<std::shared_ptr<ImageData>>(resource);
}

// Owns a counted image: its bytes leave the count after its pixels are freed.
struct Charged {
  std::shared_ptr<ImageData> image;
  std::shared_ptr<std::atomic<std::uint64_t>> counted;
  std::uint64_t bytes = 0;

  ~Charged() {
    // Resetting first keeps the counter from showing room while these pixels still occupy memory.
    image.reset();
    *counted -= bytes;
  }
};

// `held` plus `bytes`, at most the largest value: a refusal names the total.
std::uint64_t saturatingSum(std::uint64_t held, std::uint64_t bytes) {
  // The subtraction cannot wrap, while held + bytes could: with held 10 below the largest value
  // and bytes 20, 20 > 10 gives the largest value instead of 9.
  return bytes > std::numeric_limits<std::uint64_t>::max() - held
             ? std::numeric_limits<std::uint64_t>::max()
             : held + bytes;
}

}  // namespace

std::uint64_t menuNodeBytes(std::string_view text, std::string_view id) {
  // A node with a 10-byte text and a 6-byte id costs 256 + 10 + 6 = 272 bytes.
  return kMenuNodeBytes + text.size() + id.size();
}

Result<void> ResourceTable::chargeMenuNode(const std::string& windowLabel, MenuNode& node,
                                           std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  PixelBytes& counted = menuBytes_[windowLabel];
  if (!counted) counted = std::make_shared<std::atomic<std::uint64_t>>(0);
  // The node's old cost is replaced, so it comes out before the new one is added. Counters are
  // compared by identity: a node not yet charged, or charged to another window, starts from 0
  // here.
  const std::uint64_t before = node.held.counted == counted ? node.held.bytes : 0;
  const std::uint64_t total = saturatingSum(counted->load() - before, bytes);
  // Only growth can be refused; a node that shrinks is accepted even in a window over its limit.
  // With a limit of 1000, 990 held and a node going from 100 to 120, the total is 890 + 120 =
  // 1010, a refusal.
  if (bytes > before && total > budget_.menuBytes)
    return makeError("too many menu bytes in this window: its menus would hold " +
                     std::to_string(total) + " bytes, the limit is " +
                     std::to_string(budget_.menuBytes) + "; close some with resources.close");
  // Comes after the check, so a refused node stays charged where it was. In the next statement
  // bytes - before may wrap, yet the unsigned addition lands right: going from 300 to 280 lowers
  // the counter by 20.
  if (node.held.counted && node.held.counted != counted) *node.held.counted -= node.held.bytes;
  *counted += bytes - before;
  node.held.counted = counted;
  node.held.bytes = bytes;
  return {};
}

std::uint64_t ResourceTable::menuBytes(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  auto counted = menuBytes_.find(windowLabel);
  return counted == menuBytes_.end() ? 0 : counted->second->load();
}

Result<void> ResourceTable::checkRoom(const std::string& windowLabel, std::uint64_t bytes,
                                      bool picture) const {
  auto window = windows_.find(windowLabel);
  const std::size_t pictures = window == windows_.end() ? 0 : window->second.pictures;
  auto counted = pixelBytes_.find(windowLabel);
  const std::uint64_t held = counted == pixelBytes_.end() ? 0 : counted->second->load();
  // Pixels held outside the table pass `picture` as false and skip this limit. The number is
  // tested before the bytes, so a window over both hears about the number.
  if (picture && pictures >= budget_.pictures)
    return makeError("too many pictures in this window: the limit is " +
                     std::to_string(budget_.pictures) + "; close some with resources.close");
  // Added without overflowing: the text names the total the window would hold.
  const std::uint64_t total = saturatingSum(held, bytes);
  // Filling the budget exactly is allowed: with a 256 MiB limit and 200 MiB held, 56 MiB more
  // fits.
  if (total > budget_.bytes)
    return makeError("too many picture bytes in this window: its pictures would hold " +
                     std::to_string(total) + " bytes, the limit is " +
                     std::to_string(budget_.bytes) + "; close some with resources.close");
  return {};
}

std::shared_ptr<ImageData> ResourceTable::chargeLocked(const std::string& windowLabel,
                                                       std::shared_ptr<ImageData> image) {
  if (!image) return image;
  // One counter per label, kept once made, so pixels of earlier documents and of the current one
  // add up in the same place.
  PixelBytes& counted = pixelBytes_[windowLabel];
  if (!counted) counted = std::make_shared<std::atomic<std::uint64_t>>(0);
  // The bytes start at 0 because the temporary given to make_shared runs ~Charged too; a real size
  // there would be subtracted once too often.
  auto charged = std::make_shared<Charged>(Charged{std::move(image), counted, 0});
  charged->bytes = charged->image->rgba.size();
  *counted += charged->bytes;
  // The aliasing constructor points at the image but shares ownership of the Charged, so ~Charged
  // runs when the last copy goes.
  return std::shared_ptr<ImageData>(charged, charged->image.get());
}

// Checks no budget, so a caller that may refuse does so first, under the same lock. A menu node
// must not be null, since its rid is written through the pointer.
ResourceId ResourceTable::addLocked(const std::string& windowLabel, Resource resource) {
  const ResourceId rid = next_++;
  if (auto* node = std::get_if<std::shared_ptr<MenuNode>>(&resource)) (*node)->rid = rid;
  Window& window = windows_[windowLabel];
  if (auto* image = std::get_if<std::shared_ptr<ImageData>>(&resource)) {
    ++window.pictures;
    *image = chargeLocked(windowLabel, std::move(*image));
  }
  window.held.emplace(rid, std::move(resource));
  return rid;
}

ResourceId ResourceTable::add(const std::string& windowLabel, Resource resource) {
  std::lock_guard lock(mutex_);
  return addLocked(windowLabel, std::move(resource));
}

Result<void> ResourceTable::checkPictureRoom(const std::string& windowLabel,
                                             std::uint64_t bytes) const {
  std::lock_guard lock(mutex_);
  return checkRoom(windowLabel, bytes, true);
}

// The copy gets no id and no entry in windows_, so close and forgetWindow do not reach it; letting
// go of the returned pointer is what gives its bytes back.
Result<std::shared_ptr<ImageData>> ResourceTable::holdPixels(const std::string& windowLabel,
                                                             ImageData pixels) {
  std::lock_guard lock(mutex_);  // a refused copy's pixels are freed after it is released
  if (auto room = checkRoom(windowLabel, pixels.rgba.size(), false); !room) return room.error();
  return chargeLocked(windowLabel, std::make_shared<ImageData>(std::move(pixels)));
}

Result<ResourceId> ResourceTable::addPicture(const std::string& windowLabel,
                                             DocumentNumber document,
                                             std::shared_ptr<ImageData> image) {
  const std::uint64_t bytes = image ? image->rgba.size() : 0;
  std::lock_guard lock(mutex_);  // a refused picture's pixels are freed after it is released
  // forgetWindow raises the number under this same lock, so no new document can start between this
  // test and the insertion.
  if (documentLocked(windowLabel) != document)
    return makeError("the page that asked for this picture has been replaced");
  if (auto room = checkRoom(windowLabel, bytes, true); !room) return room.error();
  return addLocked(windowLabel, std::move(image));
}

Result<Resource> ResourceTable::get(const std::string& windowLabel, ResourceId rid) const {
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  if (window == windows_.end()) return notFound(rid);
  auto found = window->second.held.find(rid);
  if (found == window->second.held.end()) return notFound(rid);
  // A copy of the shared pointer leaves the lock, so the resource survives a close on another
  // thread while the caller uses it.
  return found->second;
}

template <class T>
Result<std::shared_ptr<T>> ResourceTable::typed(const std::string& windowLabel, ResourceId rid,
                                                const char* kind) const {
  auto resource = get(windowLabel, rid);
  if (!resource) return resource.error();
  if (auto* found = std::get_if<std::shared_ptr<T>>(&*resource)) return *found;
  return makeError("resource id " + std::to_string(rid) + " is not " + kind);
}

Result<std::shared_ptr<ImageData>> ResourceTable::image(const std::string& windowLabel,
                                                        ResourceId rid) const {
  return typed<ImageData>(windowLabel, rid, "an image");
}

Result<std::shared_ptr<MenuNode>> ResourceTable::menuNode(const std::string& windowLabel,
                                                          ResourceId rid) const {
  return typed<MenuNode>(windowLabel, rid, "a menu or menu item");
}

Result<void> ResourceTable::close(const std::string& windowLabel, ResourceId rid) {
  Resource closed;
  {
    std::lock_guard lock(mutex_);
    auto window = windows_.find(windowLabel);
    if (window == windows_.end()) return notFound(rid);
    auto found = window->second.held.find(rid);
    if (found == window->second.held.end()) return notFound(rid);
    // The bytes stay counted until whatever else holds the pixels (a menu icon) lets go.
    if (isPicture(found->second)) --window->second.pictures;
    // Moving out leaves a null pointer in the map, so the erase frees no pixels or nodes under the
    // lock.
    closed = std::move(found->second);
    window->second.held.erase(found);
  }
  // Freed outside the lock: a large picture or menu tree takes a while to let go of.
  return {};
}

void ResourceTable::forgetWindow(const std::string& windowLabel) {
  Window forgotten;
  {
    std::lock_guard lock(mutex_);
    // Raised before the early return: a window holding nothing may still have a picture being
    // decoded, which addPicture must then refuse.
    ++documents_[windowLabel];
    auto window = windows_.find(windowLabel);
    if (window == windows_.end()) return;
    forgotten = std::move(window->second);
    windows_.erase(window);
  }
}

DocumentNumber ResourceTable::documentLocked(const std::string& windowLabel) const {
  auto found = documents_.find(windowLabel);
  return found == documents_.end() ? 0 : found->second;
}

DocumentNumber ResourceTable::document(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  return documentLocked(windowLabel);
}

std::size_t ResourceTable::count(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  return window == windows_.end() ? 0 : window->second.held.size();
}

std::size_t ResourceTable::pictureCount(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  return window == windows_.end() ? 0 : window->second.pictures;
}

std::uint64_t ResourceTable::pictureBytes(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  auto counted = pixelBytes_.find(windowLabel);
  // May exceed the sum of the pictures in the table, since pixels kept by menus count too.
  return counted == pixelBytes_.end() ? 0 : counted->second->load();
}

}  // namespace corvane
