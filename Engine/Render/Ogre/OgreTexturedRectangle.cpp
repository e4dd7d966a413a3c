// OgreTexturedRectangle - building, updating and giving up a rectangle's OGRE objects; render thread.
#include "Engine/Render/Ogre/OgreTexturedRectangle.h"

#include <Ogre.h>

#include <algorithm>
#include <vector>

#include "Engine/Render/Ogre/DefaultOgreRenderer.h"
#include "Engine/Render/Ogre/OgreNodeTransform.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/RenderBuffer.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

// Shows a flat rectangle in an OGRE scene as a plane mesh on its own scene node, textured either
// from a render buffer or from a dynamic texture that callers fill with pixels. The constructor
// builds everything, plane first, because the materials are put on the entity made there.
// Afterwards world transforms arrive through updateImpl, while visibility, alpha and pixels are
// written directly and only on the render thread. There are two ways out: destruction hands the
// objects to the back end as zombies, and a back end that goes first makes the rectangle drop its
// handles. Null handles turn the later calls into no-ops.
const size_t PIXEL_BYTES = 4;

/// Source byte positions of blue, green, red and alpha per format.
const int BGRA_ORDER[TexturedRectangle::NUM_PIXEL_FORMATS][4] = {
    {2, 1, 0, 3},  // RGBA
    {0, 1, 2, 3},  // BGRA
    {3, 2, 1, 0},  // ARGB
    {1, 2, 3, 0},  // ABGR
};

}  // namespace

OgreTexturedRectangle::OgreTexturedRectangle(Ogre::Root* root, const char* name, float width, float height,
                                             unsigned int textureWidth, unsigned int textureHeight,
                                             RenderBuffer* renderBuffer)
    : TexturedRectangle(name, width, height, textureWidth, textureHeight, renderBuffer) {
  m_sceneNode = createTexturedRectangle(root, getName(), width, height, textureWidth, textureHeight, renderBuffer);
  OgreRenderer* backEnd = DefaultOgreRenderer::get();
  // Attached after building, so the callback finds the handles already filled in.
  m_backEndLink.attach(backEnd, [this, backEnd] { releaseOgreObjects(*backEnd); });
}

// The hand-over reads the handles, so they are reset only after it.
OgreTexturedRectangle::~OgreTexturedRectangle() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) { giveUpOgreObjects(backEnd); });
  m_mesh.reset();
  m_material.reset();
  m_highlightMaterial.reset();
  m_texture.reset();
}

void OgreTexturedRectangle::giveUpOgreObjects(OgreRenderer& backEnd) {
  // The node takes the entity with it.
  if (m_sceneNode)
    backEnd.addZombieSceneNode(m_sceneNode);
  else if (m_entity)
    backEnd.addZombieEntity(m_entity);
  // The plane is given up separately, since it was allocated here with new and does not go with
  // the node as the entity does.
  if (m_plane) backEnd.addZombiePlane(m_plane);
  if (m_mesh) backEnd.addZombieMesh(m_mesh.get());
  if (m_material) backEnd.addZombieMaterial(m_material);
  if (m_highlightMaterial) backEnd.addZombieMaterial(m_highlightMaterial);
  // A texture taken from a render buffer belongs to that buffer's texture data and must stay
  // alive; only one made in buildMaterials is given up.
  if (m_texture && m_ownsTexture) backEnd.addZombieTexture(m_texture);
}

void OgreTexturedRectangle::releaseOgreObjects(OgreRenderer& backEnd) {
  // The handles go first, so that OGRE's managers hold the last references when they shut down.
  if (m_plane) backEnd.addZombiePlane(m_plane);
  // Clearing the raw pointers matters as much as the resets: updateImpl, setVisible and setAlpha
  // test m_sceneNode before they touch OGRE.
  m_plane = nullptr;
  m_entity = nullptr;
  m_sceneNode = nullptr;
  m_sceneManager = nullptr;
  m_mesh.reset();
  m_material.reset();
  m_highlightMaterial.reset();
  m_texture.reset();
}

void OgreTexturedRectangle::checkRenderThread() const {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  // Stays null without a world or render manager, which fails the check below just as a wrong
  // thread does. The attribute covers a build where the check expands to nothing.
  [[maybe_unused]] Renderer* renderer =
      world && world->getRenderManager() ? world->getRenderManager()->getRenderer() : nullptr;
  OV_CHECK(renderer && renderer->isCurrentThreadRenderer(), common::Error::CHECK_TYPE_PRECONDITION,
           "OgreTexturedRectangle: OGRE used off the render thread.");
}

// Building.

Ogre::SceneNode* OgreTexturedRectangle::createTexturedRectangle(Ogre::Root* root, const std::string& name, float width,
                                                                float height, unsigned int textureWidth,
                                                                unsigned int textureHeight, RenderBuffer* buffer) {
  // Without a root nothing is built and the members stay null, so the rectangle lives on without
  // showing anything.
  if (!root) return nullptr;
  Ogre::SceneNode* node = nullptr;
  // A failure is logged, not passed on. What was built up to then stays in the members and is
  // given up with the rest at teardown.
  try {
    m_sceneManager = root->getSceneManager("Default");
    node = m_sceneManager->createSceneNode();
    // Set here and not only from the return value, because buildPlane attaches to m_sceneNode, and
    // a later exception must not lose the node.
    m_sceneNode = node;
    buildPlane(m_sceneManager, name, width, height);
    buildMaterials(name, textureWidth, textureHeight, buffer);
  } catch (const Ogre::Exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "OgreTexturedRectangle '%s': %s\n", name.c_str(), exception.what());
  }
  return node;
}

// The OGRE names are derived from the element name, so that name must be unique: OGRE throws on a
// second mesh or entity of the same name, which ends the build in the handler above.
void OgreTexturedRectangle::buildPlane(Ogre::SceneManager* scene, const std::string& name, float width, float height) {
  m_plane = new Ogre::MovablePlane(name + ":OgrePlane");
  m_plane->normal = Ogre::Vector3::UNIT_Z;
  m_plane->d = 0.0f;
  m_sceneNode->attachObject(m_plane);
  // With normal Z, up vector Y and distance 0 the mesh lies in the node's XY plane, centred on its
  // origin. It is a single segment of two triangles with one untiled set of texture coordinates,
  // so the texture covers it exactly once.
  m_mesh = Ogre::MeshManager::getSingleton().createPlane(
      name + ":PlaneMesh", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, *m_plane, width, height, 1, 1, true,
      1, 1.0f, 1.0f, Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
  m_entity = scene->createEntity(name + ":PlaneEntity", name + ":PlaneMesh");
  m_sceneNode->attachObject(m_entity);
}

void OgreTexturedRectangle::buildMaterials(const std::string& name, unsigned int textureWidth,
                                           unsigned int textureHeight, RenderBuffer* buffer) {
  m_material = Ogre::MaterialManager::getSingleton().create(name + ":DynamicTextureMaterial",
                                                            Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  Ogre::Pass* pass = m_material->getTechnique(0)->getPass(0);
  // False means that no texture buffer was given, and only then does the rectangle make a texture
  // of its own.
  if (!useBufferTexture(pass, buffer)) {
    // Made with no mipmaps, so writing level 0 in updateTextureData refreshes the whole texture.
    m_texture = Ogre::TextureManager::getSingleton().createManual(
        name + ":DynamicTexture", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D,
        textureWidth, textureHeight, 0, Ogre::PF_A8R8G8B8, Ogre::TU_DYNAMIC_WRITE_ONLY_DISCARDABLE, nullptr, false, 0);
    // Set only once createManual has returned, so a failed creation leaves nothing to give up.
    m_ownsTexture = true;
    pass->createTextureUnitState(name + ":DynamicTexture", 0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // Blended pixels must not hide what is drawn behind them later, so depth is tested but not
    // written.
    pass->setDepthWriteEnabled(false);
    pass->setDepthCheckEnabled(true);
  }
  // The mesh has one face, so culling is off to keep the rectangle visible from behind.
  m_material->setCullingMode(Ogre::CULL_NONE);
  m_entity->setMaterial(m_material);
  // Cloned after the texture unit, blending and culling are set, so the highlight shows the same
  // picture. Later changes to m_material do not reach the clone.
  m_highlightMaterial = m_material->clone(name + ":DynamicTextureHighlightMaterial");
  Ogre::Pass* wire = m_highlightMaterial->getTechnique(0)->createPass();
  wire->setPolygonMode(Ogre::PM_WIREFRAME);
  // Pulls the lines slightly towards the camera; at equal depth they would flicker against the
  // textured pass.
  wire->setDepthBias(0.1f, 0.01f);
  // The unit outputs its first source, a constant red of 0.8, and ignores the current colour, so
  // lighting does not tint the lines.
  wire->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                                       Ogre::ColourValue(0.8f, 0.0f, 0.0f, 1.0f));
}

// True means the buffer is the picture's source, even if it has no texture yet. In that case the
// warning is logged, the pass gets no texture unit and no replacement texture is made.
bool OgreTexturedRectangle::useBufferTexture(Ogre::Pass* pass, RenderBuffer* buffer) {
  if (!buffer || buffer->getType() != RenderBuffer::BUFFER_TYPE_TEXTURE) return false;
  auto* textureData = dynamic_cast<OgreTextureData*>(buffer->getTextureData());
  // On the render thread this call can create the missing texture at once from the data's pending
  // changes, so null here means that failed too or the data is of another type.
  m_texture = textureData ? textureData->getOgreTexture() : Ogre::TexturePtr();
  if (!m_texture) {
    Log::write(Log::ENTRY_TYPE_WARNING, "OgreTexturedRectangle '%s': render buffer '%s' has no texture yet.\n",
               getName().c_str(), buffer->getName());
    return true;
  }
  pass->createTextureUnitState(m_texture->getName(), 0);
  return true;
}

// Render thread.

void OgreTexturedRectangle::updateImpl(const UpdateFlags& flags) {
  if (!flags[UPDATE_FLAG_WORLD_TRANSFORM_CHANGED] || !m_sceneNode) return;
  const common::Transform transform = getCachedWorldTransform();
  const common::Quaternion& orientation = transform.getOrientation();
  // OGRE's constructor takes w first.
  m_orientation = Ogre::Quaternion(orientation.w, orientation.x, orientation.y, orientation.z);
  OgreNodeTransform::apply(m_sceneNode, transform);
}

void OgreTexturedRectangle::setVisible(bool visible) {
  checkRenderThread();
  // The second argument carries the change down to child nodes as well.
  if (m_sceneNode) m_sceneNode->setVisible(visible, true);
  TexturedRectangle::setVisible(visible);
}

void OgreTexturedRectangle::setAlpha(float alpha) {
  checkRenderThread();
  if (m_sceneNode) setAlphaRecursive(m_sceneNode, alpha);
}

// Changes the material each sub-entity wears at the moment, so everything else sharing that
// material changes with it. Only pass 0 of technique 0 is touched, which leaves the highlight's
// wireframe pass alone.
void OgreTexturedRectangle::setAlphaRecursive(Ogre::SceneNode* node, float alpha) {
  for (Ogre::MovableObject* object : node->getAttachedObjects()) {
    // The node also carries the movable plane, which is no entity; the static_cast below depends
    // on this test.
    if (object->getMovableType() != Ogre::EntityFactory::FACTORY_TYPE_NAME) continue;
    auto* entity = static_cast<Ogre::Entity*>(object);
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i) {
      const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
      Ogre::Technique* technique = material ? material->getTechnique(0) : nullptr;
      Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
      if (!pass) continue;
      // The diffuse colour is read back first so that only its alpha changes.
      Ogre::ColourValue diffuse = pass->getDiffuse();
      diffuse.a = alpha;
      pass->setDiffuse(diffuse);
    }
  }
  for (Ogre::Node* child : node->getChildren())
    if (auto* childNode = dynamic_cast<Ogre::SceneNode*>(child)) setAlphaRecursive(childNode, alpha);
}

// Reorders count pixels of four bytes each. The RGBA bytes 10, 20, 30, 40 with order {2, 1, 0, 3}
// become 30, 20, 10, 40, that is blue, green, red, alpha. source and target must not overlap,
// since a target byte is written before the last source bytes of that pixel are read. An unknown
// format writes nothing and returns false.
bool OgreTexturedRectangle::convertToBgra(const unsigned char* source, PixelFormat format, unsigned char* target,
                                          size_t count) {
  if (format < 0 || format >= NUM_PIXEL_FORMATS) return false;
  const int* order = BGRA_ORDER[format];
  for (size_t i = 0; i < count; ++i, source += PIXEL_BYTES, target += PIXEL_BYTES)
    for (int c = 0; c < 4; ++c) target[c] = source[order[c]];
  return true;
}

// data must hold texture width times texture height pixels of four bytes, tightly packed; no size
// is passed, so it cannot be checked here.
void OgreTexturedRectangle::updateTextureData(const unsigned char* data, PixelFormat format) {
  checkRenderThread();
  // Refused before the buffer is locked, so the old picture stays.
  if (format < 0 || format >= NUM_PIXEL_FORMATS || !data) {
    Log::write(Log::ENTRY_TYPE_WARNING, "OgreTexturedRectangle '%s': pixel format %d (data %s) refused.\n",
               getName().c_str(), static_cast<int>(format), data ? "given" : "null");
    return;
  }
  if (!m_texture) return;
  try {
    Ogre::HardwarePixelBufferSharedPtr buffer = m_texture->getBuffer(0, 0);
    buffer->lock(Ogre::HardwareBuffer::HBL_NORMAL);
    writeRows(buffer->getCurrentLock(), data, format);
    buffer->unlock();
  } catch (const Ogre::Exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "OgreTexturedRectangle '%s': %s\n", getName().c_str(), exception.what());
  }
}

void OgreTexturedRectangle::writeRows(const Ogre::PixelBox& target, const unsigned char* data, PixelFormat format) {
  // The caller's rows are texture width pixels long; the locked rows may be longer, the texture smaller.
  const size_t columns = std::min<size_t>(getTextureWidth(), target.getWidth());
  // Taking the smaller size on both axes keeps the copy inside the source and the locked box.
  const size_t rows = std::min<size_t>(getTextureHeight(), target.getHeight());
  // Taken from the locked box and not assumed to be four, because OGRE may give a texture another
  // format than the one requested.
  const size_t targetPixelBytes = Ogre::PixelUtil::getNumElemBytes(target.format);
  // On a little-endian machine PF_A8R8G8B8 lies in memory as blue, green, red, alpha, exactly what
  // convertToBgra writes, so no second conversion is needed.
  const bool direct = target.format == Ogre::PF_A8R8G8B8;
  std::vector<unsigned char> scratch(direct ? 0 : columns * PIXEL_BYTES);
  for (size_t y = 0; y < rows; ++y) {
    const unsigned char* sourceRow = data + y * getTextureWidth() * PIXEL_BYTES;
    // rowPitch counts pixels, not bytes. With a width of 100, a pitch of 128 and four bytes per
    // pixel, row 2 is read from byte 800 and written at byte 1024.
    unsigned char* targetRow = target.data + y * target.rowPitch * targetPixelBytes;
    if (direct) {
      convertToBgra(sourceRow, format, targetRow, columns);
      continue;
    }
    // Other formats take two steps: one row is put in BGRA order in scratch, then OGRE converts it
    // to the target format. scratch holds a single row and is reused for the next.
    convertToBgra(sourceRow, format, scratch.data(), columns);
    Ogre::PixelUtil::bulkPixelConversion(scratch.data(), Ogre::PF_A8R8G8B8, targetRow, target.format,
                                         static_cast<unsigned>(columns));
  }
}

}  // namespace engine
}  // namespace orvane
