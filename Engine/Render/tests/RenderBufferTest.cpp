// RenderBuffer: defaults, stored values and the listener's reference.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/BufferListener.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"

using orvane::engine::BufferListener;
using orvane::engine::CameraComponent;
using orvane::engine::RenderBuffer;

TEST(RenderBuffer, StartsEnabledWithOverlayOpaqueBlackAndNothingAttached) {
  // Buffers are reference counted, so the test releases this one with removeReference() instead of
  // delete.
  auto* buffer = new RenderBuffer("main", RenderBuffer::BUFFER_TYPE_TEXTURE, 320, 200, 7);
  EXPECT_STREQ(buffer->getName(), "main");
  EXPECT_EQ(buffer->getType(), RenderBuffer::BUFFER_TYPE_TEXTURE);
  EXPECT_EQ(buffer->getWidth(), 320u);
  EXPECT_EQ(buffer->getHeight(), 200u);
  EXPECT_EQ(buffer->getOrder(), 7);
  EXPECT_TRUE(buffer->isEnabled());
  EXPECT_TRUE(buffer->isOverlayEnabled());
  // Filled with -1, which is no default component, so a value the getter failed to write would
  // show.
  float color[4] = {-1, -1, -1, -1};
  buffer->getBackgroundColor(color);
  EXPECT_EQ((std::vector<float>(color, color + 4)), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(buffer->getCameraComponent(), nullptr);
  EXPECT_EQ(buffer->getBufferListener(), nullptr);
  EXPECT_EQ(buffer->getWindowHandle(), 0u);
  EXPECT_EQ(buffer->getTextureData(), nullptr);
  EXPECT_EQ(buffer->getDisplay(), nullptr);
  buffer->removeReference();
}

TEST(RenderBuffer, StoresWhatItIsGiven) {
  auto* buffer = new RenderBuffer("a", RenderBuffer::BUFFER_TYPE_WINDOW, 1, 1, 0);
  auto* camera = new CameraComponent("camera");
  // Each setter receives a value other than the one the constructor or the defaults gave, so a
  // setter without effect would be noticed.
  buffer->setName("b");
  buffer->setSize(1920, 1080);
  buffer->setOrder(-3);
  buffer->setEnabled(false);
  buffer->setOverlayEnabled(false);
  // These fractions are exact in binary, so they can be compared without a tolerance.
  buffer->setBackgroundColor(0.25f, 0.5f, 0.75f, 0.0f);
  buffer->setCameraComponent(camera);
  EXPECT_STREQ(buffer->getName(), "b");
  EXPECT_EQ(buffer->getWidth(), 1920u);
  EXPECT_EQ(buffer->getHeight(), 1080u);
  EXPECT_EQ(buffer->getOrder(), -3);
  EXPECT_FALSE(buffer->isEnabled());
  EXPECT_FALSE(buffer->isOverlayEnabled());
  float color[4];
  buffer->getBackgroundColor(color);
  EXPECT_EQ((std::vector<float>(color, color + 4)), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f}));
  EXPECT_EQ(buffer->getCameraComponent(), camera);
  EXPECT_EQ(camera->getReferenceCount(), 1) << "the buffer holds no reference on its camera";
  // The buffer keeps a bare pointer, so whoever owns the camera must see that the camera outlives
  // its use there. Here the pointer is cleared before the camera is released.
  buffer->setCameraComponent(nullptr);
  buffer->removeReference();
  camera->removeReference();
}

TEST(RenderBuffer, HoldsOneReferenceOnItsListener) {
  // The expected counts are the test's own reference plus one while the buffer holds the listener.
  auto* buffer = new RenderBuffer("a", RenderBuffer::BUFFER_TYPE_WINDOW, 1, 1, 0);
  auto* first = new BufferListener;
  auto* second = new BufferListener;
  buffer->setBufferListener(first);
  EXPECT_EQ(first->getReferenceCount(), 2);
  buffer->setBufferListener(first);
  EXPECT_EQ(first->getReferenceCount(), 2) << "setting the same listener again keeps one reference";

  // Replacing the listener moves the buffer's reference: the first falls back from 2 to 1 and the
  // second rises from 1 to 2. Setting null below gives it up without a successor.
  buffer->setBufferListener(second);
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(second->getReferenceCount(), 2);
  buffer->setBufferListener(nullptr);
  EXPECT_EQ(buffer->getBufferListener(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1);

  // Attached again so that the buffer still has a listener when its last reference goes and its
  // destructor runs.
  buffer->setBufferListener(second);
  buffer->removeReference();
  EXPECT_EQ(second->getReferenceCount(), 1) << "the destructor drops the listener's reference";
  first->removeReference();
  second->removeReference();
}

TEST(RenderBuffer, ReSettingTheOnlyHeldListenerKeepsItAlive) {
  auto* buffer = new RenderBuffer("a", RenderBuffer::BUFFER_TYPE_WINDOW, 1, 1, 0);
  auto* listener = new BufferListener;
  buffer->setBufferListener(listener);
  // The count falls from 2 to 1, so the listener now depends on the buffer alone.
  listener->removeReference();  // the buffer holds the only reference now
  // The order inside the setter matters here. Dropping the old reference before taking the new one
  // would bring the count from 1 to 0 and destroy the very listener being set.
  buffer->setBufferListener(listener);
  ASSERT_EQ(buffer->getBufferListener(), listener);
  EXPECT_EQ(listener->getReferenceCount(), 1);
  // Destroys the buffer and, with its last reference, the listener, so neither pointer may be used
  // afterwards.
  buffer->removeReference();
}
