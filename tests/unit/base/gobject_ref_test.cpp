// Records that live as long as a GObject, and references to one.

#include "base/gobject_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

// The token's use count tells whether the record still exists.
struct Record {
  // Each test keeps its own copy of the token, so the count is 2 while one record holds it and
  // falls to 1 when that record is destroyed.
  std::shared_ptr<int> token;
  std::string text;
};

constexpr RecordKey<Record> kRecord{"velmora-test-record"};
constexpr RecordKey<Record> kOtherRecord{"velmora-test-other-record"};

// g_object_new hands over one reference, which ObjectPtr has to take without adding its own. With
// an extra one, object.reset() would leave the object alive and the use counts checked after it
// would stay at 2.
ObjectPtr<GObject> new_object() { return ObjectPtr<GObject>(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr))); }

TEST(AttachedRecord, LivesAsLongAsTheObject) {
  const auto token = std::make_shared<int>(0);
  auto object = new_object();
  EXPECT_EQ(attached_record(object.get(), kRecord), nullptr);

  // The temporary record is gone by the end of this statement, so the count of 2 below is the
  // local token plus the attached record.
  Record* record = attach_record(object.get(), kRecord, Record{token, "first"});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(attached_record(object.get(), kRecord), record);
  EXPECT_EQ(record->text, "first");
  EXPECT_EQ(token.use_count(), 2);

  object.reset();
  EXPECT_EQ(token.use_count(), 1);
}

TEST(AttachedRecord, ASecondRecordUnderTheKeyReplacesTheFirst) {
  const auto first = std::make_shared<int>(1);
  const auto second = std::make_shared<int>(2);
  const auto other = std::make_shared<int>(3);
  auto object = new_object();
  attach_record(object.get(), kRecord, Record{first, "first"});
  // A record under another key shows that replacing touches only its own key.
  Record* beside = attach_record(object.get(), kOtherRecord, Record{other, "other"});

  // The first record dies here, while the object still lives, so a pointer to it from the earlier
  // call would dangle.
  Record* replacing = attach_record(object.get(), kRecord, Record{second, "second"});
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(attached_record(object.get(), kRecord), replacing);
  EXPECT_EQ(attached_record(object.get(), kRecord)->text, "second");
  EXPECT_EQ(attached_record(object.get(), kOtherRecord), beside);

  object.reset();
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_EQ(other.use_count(), 1);
}

TEST(WeakObject, LocksWhileTheObjectLives) {
  auto object = new_object();
  WeakObject<GObject> weak(object.get());
  {
    const auto strong = weak.lock();
    EXPECT_EQ(strong.get(), object.get());
    // Both strong and shared hold the object through the reset. It goes when the block ends, and
    // lock() then yields null.
    const auto shared = share_object(object.get());
    object.reset();
    EXPECT_NE(weak.lock().get(), nullptr);
  }
  EXPECT_EQ(weak.lock().get(), nullptr);
}

}  // namespace
}  // namespace velmora
