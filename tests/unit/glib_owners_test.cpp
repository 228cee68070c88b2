// The GObject owner: each owner drops its one reference exactly once, and a move or a release
// hands it on without a second.
#include "os/glib_owners_linux.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using ObjectPtr = GObjectPtr<GObject>;

class GObjectPtrTest : public ::testing::Test {
 protected:
  // A plain object whose end the test sees.
  GObject* make() {
    GObject* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
    g_object_weak_ref(object, onFinalized, &finalized_);
    return object;
  }

  int finalized_ = 0;

 private:
  static void onFinalized(gpointer count, GObject*) { ++*static_cast<int*>(count); }
};

TEST_F(GObjectPtrTest, AnAdoptedReferenceGoesWithItsOwner) {
  {
    ObjectPtr owner = ObjectPtr::adopt(make());
    EXPECT_TRUE(owner);
    EXPECT_EQ(finalized_, 0);
  }
  EXPECT_EQ(finalized_, 1);
}

TEST_F(GObjectPtrTest, ASharedReferenceLeavesTheOtherOwnersOwn) {
  GObject* object = make();
  {
    ObjectPtr owner = ObjectPtr::share(object);
    EXPECT_EQ(owner.get(), object);
    EXPECT_EQ(object->ref_count, 2u);
  }
  EXPECT_EQ(object->ref_count, 1u);
  EXPECT_EQ(finalized_, 0);
  g_object_unref(object);
  EXPECT_EQ(finalized_, 1);
}

TEST_F(GObjectPtrTest, AMovedReferenceIsDroppedOnceByItsLastOwner) {
  {
    ObjectPtr first = ObjectPtr::adopt(make());
    ObjectPtr second(std::move(first));
    ObjectPtr third;
    third = std::move(second);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(third);
    EXPECT_EQ(third.get()->ref_count, 1u);
    ObjectPtr& same = third;
    third = std::move(same);  // a move onto itself keeps the reference
    EXPECT_EQ(finalized_, 0);
  }
  EXPECT_EQ(finalized_, 1);
}

TEST_F(GObjectPtrTest, AnOwnerGivenAnotherReferenceDropsTheOneItHeld) {
  ObjectPtr owner = ObjectPtr::adopt(make());
  owner = ObjectPtr::adopt(make());
  EXPECT_EQ(finalized_, 1);
  owner = ObjectPtr();
  EXPECT_EQ(finalized_, 2);
}

TEST_F(GObjectPtrTest, AReleasedReferenceIsTheCallersToDrop) {
  GObject* object = nullptr;
  {
    ObjectPtr owner = ObjectPtr::adopt(make());
    object = owner.release();
    EXPECT_FALSE(owner);
  }
  EXPECT_EQ(finalized_, 0);
  g_object_unref(object);
  EXPECT_EQ(finalized_, 1);
}

}  // namespace
}  // namespace corvane
