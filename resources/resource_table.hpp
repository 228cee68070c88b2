#pragma once
// What pages make (pictures, menus, menu items) lives here, per window, under numeric ids that
// pages pass back. A window's page reaches only its own window's resources; an id is never
// handed out twice, so a freed id or another window's id is simply not found. Any thread: pictures
// are decoded on workers. Menu nodes themselves are changed on the UI thread only.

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

class ResourceTable {
 public:
  ResourceId add(const std::string& windowLabel, Resource resource);
  // "resource id <n> not found" when the window holds no resource under that id.
  Result<Resource> get(const std::string& windowLabel, ResourceId rid) const;
  // "resource id <n> is not an image" / "... is not a menu or menu item" for the other kind.
  Result<std::shared_ptr<ImageData>> image(const std::string& windowLabel, ResourceId rid) const;
  Result<std::shared_ptr<MenuNode>> menuNode(const std::string& windowLabel, ResourceId rid) const;
  // Drops the table's reference; menus that hold the resource keep what they hold.
  Result<void> close(const std::string& windowLabel, ResourceId rid);
  // A new document in the window starts with nothing.
  void forgetWindow(const std::string& windowLabel);
  std::size_t count(const std::string& windowLabel) const;

 private:
  template <class T>
  Result<std::shared_ptr<T>> typed(const std::string& windowLabel, ResourceId rid,
                                   const char* kind) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::map<ResourceId, Resource>> windows_;
  ResourceId next_ = 1;
};

}  // namespace corvane
