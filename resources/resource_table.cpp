#include "resource_table.hpp"

namespace corvane {
namespace {

Error notFound(ResourceId rid) {
  return makeError("resource id " + std::to_string(rid) + " not found");
}

}  // namespace

ResourceId ResourceTable::add(const std::string& windowLabel, Resource resource) {
  std::lock_guard lock(mutex_);
  const ResourceId rid = next_++;
  if (auto* node = std::get_if<std::shared_ptr<MenuNode>>(&resource)) (*node)->rid = rid;
  windows_[windowLabel].emplace(rid, std::move(resource));
  return rid;
}

Result<Resource> ResourceTable::get(const std::string& windowLabel, ResourceId rid) const {
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  if (window == windows_.end()) return notFound(rid);
  auto found = window->second.find(rid);
  if (found == window->second.end()) return notFound(rid);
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
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  if (window == windows_.end() || window->second.erase(rid) == 0) return notFound(rid);
  return {};
}

void ResourceTable::forgetWindow(const std::string& windowLabel) {
  std::lock_guard lock(mutex_);
  windows_.erase(windowLabel);
}

std::size_t ResourceTable::count(const std::string& windowLabel) const {
  std::lock_guard lock(mutex_);
  auto window = windows_.find(windowLabel);
  return window == windows_.end() ? 0 : window->second.size();
}

}  // namespace corvane
