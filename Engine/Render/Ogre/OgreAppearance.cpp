// OgreAppearance - the OGRE material of an appearance and the replay of its pass changes; render thread.
#include "Engine/Render/Ogre/OgreAppearance.h"

#include <Ogre.h>

#include <mutex>

#include "Engine/Render/Ogre/OgreRenderPass.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// Keeps one OGRE material with one technique in step with the render passes of an appearance.
// Adding or removing a pass only queues an operation; a later update swaps the queue and replays
// the operations in order on the technique. The material is made at the first update, or earlier
// when prepareMaterial asks for it. Without an OGRE back end, or once releaseOgreObjects has run,
// m_renderer is null and updates do nothing.
OgreAppearance::OgreAppearance(const char* name) : Appearance(name) {
  Renderer* renderer = nullptr;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  if (world && world->getRenderManager()) renderer = world->getRenderManager()->getRenderer();
  m_renderer = renderer ? dynamic_cast<OgreRenderer*>(renderer->getRendererImpl()) : nullptr;
  m_backEndLink.attach(m_renderer, [this] { releaseOgreObjects(); });
}

OgreAppearance::~OgreAppearance() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) {
    // The OGRE passes go with the material on the render thread; the render passes only forget them.
    forgetOgrePasses();
    if (m_material) backEnd.addZombieMaterial(m_material);
    m_material.reset();
  });
}

void OgreAppearance::forgetOgrePasses() {
  if (!m_technique) return;
  // Changes still in the queue make the two lists differ in length; the smaller count keeps i in
  // range for both.
  unsigned int count = std::min<unsigned>(m_technique->getNumPasses(), getNumRenderPasses());
  for (unsigned int i = 0; i < count; ++i)
    if (auto* pass = dynamic_cast<OgreRenderPass*>(getRenderPass(i))) pass->removeOgrePass(m_technique->getPass(i));
}

void OgreAppearance::releaseOgreObjects() {
  forgetOgrePasses();
  // The technique belongs to the material, so the raw pointer is cleared before the material
  // reference goes.
  m_technique = nullptr;
  m_material.reset();
  m_renderer = nullptr;
}

void OgreAppearance::pushPassOp(RenderPass* pass, bool add, unsigned int index) {
  PassOp* op = new PassOp(pass, add, index);
  {
    // Lock: pass-operation queue.
    std::lock_guard<common::Mutex> queueLock(m_passOps);
    m_passOps.push(op);
  }
  // Drops the reference held since the creation; from here on the queue keeps the operation alive.
  op->removeReference();
}

void OgreAppearance::addRenderPass(RenderPass* pass, unsigned int index) {
  // Queued before the base class takes the pass, so an update that follows from the base call
  // already finds the operation.
  pushPassOp(pass, true, index);
  Appearance::addRenderPass(pass, index);
}

void OgreAppearance::removeRenderPass(RenderPass* pass) {
  // Lock: update lock, so that the index stays the pass's until it is removed.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  unsigned int index = getRenderPassList().indexOf(pass);
  // A pass that is not in the list queues nothing.
  if (index == static_cast<unsigned>(-1)) return;
  OgreAppearance::removeRenderPassAtIndex(index);
}

void OgreAppearance::removeRenderPassAtIndex(unsigned int index) {
  // Lock: update lock (recursive).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The pass must be looked up before the base class removes it; afterwards the index would name
  // its successor or nothing.
  pushPassOp(getRenderPass(index), false, index);
  Appearance::removeRenderPassAtIndex(index);
}

void OgreAppearance::updateImpl(const UpdateFlags& flags) {
  OgreUpdateGuard::run(getName(), [&] { updateOgreMaterial(flags); });
}

void OgreAppearance::updateOgreMaterial(const UpdateFlags& flags) {
  if (!m_renderer) return;
  // The material may exist already at the first update, when prepareMaterial was called before it.
  if (flags[APPEARANCE_UPDATE_FLAG_CREATED] && !m_material) createMaterial();
  if (flags[APPEARANCE_UPDATE_FLAG_RENDER_PASS_ADDED] || flags[APPEARANCE_UPDATE_FLAG_RENDER_PASS_REMOVED])
    applyPassOps();
}

Ogre::MaterialPtr OgreAppearance::prepareMaterial() {
  // Lock: update lock, against setters and the appearance's own update.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  if (m_renderer && !m_material) OgreUpdateGuard::run(getName(), [this] { createMaterial(); });
  return m_material;
}

std::string OgreAppearance::getUniqueMaterialName() const {
  Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
  std::string name = getName();
  // With "Steel" and "Steel#1" taken, the loop tries both and returns "Steel#2".
  for (unsigned int n = 1; manager.resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME); ++n)
    name = getName() + "#" + std::to_string(n);
  return name;
}

void OgreAppearance::createMaterial() {
  std::string name = getUniqueMaterialName();
  if (name != getName())
    Log::write(Log::ENTRY_TYPE_WARNING, "Material '%s' exists already; appearance uses material '%s'.\n",
               getName().c_str(), name.c_str());
  m_material =
      Ogre::MaterialManager::getSingleton().create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  // The new material must start with no technique or pass of OGRE's own, since the queued
  // operations address passes by their index in this technique.
  m_material->removeAllTechniques();
  m_technique = m_material->createTechnique();
  m_technique->removeAllPasses();
}

void OgreAppearance::applyPassOps() {
  if (!m_technique) return;
  {
    // Lock: pass-operation queue, for the swap only.
    std::lock_guard<common::Mutex> queueLock(m_passOps);
    // After the swap the loop below works without the lock, so other threads can queue further
    // changes during the replay.
    m_passOps.swap();
  }
  while (!m_passOps.isEmpty()) {
    applyPassOp(*m_passOps.getFront());
    m_passOps.pop();
  }
}

void OgreAppearance::applyPassOp(const PassOp& op) {
  auto* renderPass = dynamic_cast<OgreRenderPass*>(op.getElement());
  if (op.isAdd()) {
    Ogre::Pass* pass = m_technique->createPass();
    pass->setName(op.getElement()->getName());
    // createPass appends, so the new pass is moved to its place: with three passes and index 1,
    // the count becomes 4 and pass 3 moves to 1. An index past the end leaves it last.
    if (op.getIndex() < m_technique->getNumPasses())
      m_technique->movePass(m_technique->getNumPasses() - 1, op.getIndex());
    if (renderPass) renderPass->addOgrePass(pass);
  } else if (op.getIndex() < m_technique->getNumPasses()) {
    // The render pass must forget the OGRE pass first, because removePass destroys it.
    if (renderPass) renderPass->removeOgrePass(m_technique->getPass(op.getIndex()));
    m_technique->removePass(op.getIndex());
  }
}

}  // namespace engine
}  // namespace orvane
