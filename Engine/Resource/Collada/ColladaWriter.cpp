// ColladaWriter - OpenCOLLADA's writer callbacks into world objects and render objects; the thread of one load.
#include "Engine/Resource/Collada/ColladaWriter.h"

#include <COLLADABUURI.h>
#include <COLLADAFWEffect.h>
#include <COLLADAFWGeometry.h>
#include <COLLADAFWImage.h>
#include <COLLADAFWLight.h>
#include <COLLADAFWMaterial.h>
#include <COLLADAFWMesh.h>
#include <COLLADAFWRoot.h>
#include <COLLADAFWVisualScene.h>
#include <COLLADASaxFWLLoader.h>

#include <exception>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Resource/Collada/ColladaErrorHandler.h"
#include "Engine/Resource/Collada/ColladaGeometrySetGenerator.h"
#include "Engine/Resource/Collada/ColladaLightComponentGenerator.h"
#include "Engine/Resource/Collada/ColladaRenderPassGenerator.h"
#include "Engine/Resource/Collada/ColladaTextureDataGenerator.h"
#include "Engine/Resource/Collada/ColladaWorldObjectGenerator.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Timer.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

// Receives a document element by element through the loader's callbacks and builds one root world
// object from it. load resets the state, runs the loader and hands the root to its caller. In
// between, images, effects, materials, geometries and lights are converted and stored under their
// unique ids, and the nodes of visual scenes refer to them by those ids. Materials are joined to
// their effects only after the whole document has been read. The callbacks share these tables and
// m_root, which load prepares.
ColladaWriter::ColladaWriter(WorldManager* worldManager) : m_worldManager(worldManager) {}

ColladaWriter::~ColladaWriter() {
  clear();
  if (m_root) m_root->removeReference();
}

RenderManager* ColladaWriter::getRenderManager() const {
  return m_worldManager ? m_worldManager->getRenderManager() : nullptr;
}

// The result is a reference, so an unknown geometry needs a string that outlives the call: the
// static one.
const std::string& ColladaWriter::getMaterialSymbol(Geometry* geometry) const {
  static const std::string none;
  auto entry = m_materialSymbols.find(geometry);
  return entry == m_materialSymbols.end() ? none : entry->second;
}

void ColladaWriter::clear() {
  m_appearances.clear();
  m_geometrySets.clear();
  m_lightComponents.clear();
  m_renderPasses.clear();
  m_textureDatas.clear();
  m_materialBindings.clear();
  m_materialSymbols.clear();
}

WorldObject* ColladaWriter::load(const char* name, const char* file) {
  common::Timer timer;
  timer.start();
  // A successful load leaves its tables filled, so they are emptied here to keep ids of this
  // document from finding objects of the previous one.
  clear();
  m_name = name;
  // The asset's file URI names the folder only for a document loaded by its absolute path.
  const std::string path = file;
  // File "models/car.dae" gives "models/"; a bare "car.dae" gives an empty folder, because npos +
  // 1 wraps to 0.
  m_documentDirectory = path.substr(0, path.find_last_of('/') + 1);
  m_unitScale = 1.0f;
  m_renderPassFlag = false;
  m_documentFrameApplied = false;
  if (m_root) m_root->removeReference();
  m_root = new WorldObject(m_name + ":Root:WorldObject");
  bool loaded = false;
  try {
    // Declared before the loader, which is given its address, so that it is destroyed after it.
    ColladaErrorHandler errorHandler(file);
    COLLADASaxFWL::Loader loader(&errorHandler);
    COLLADAFW::Root root(&loader, this);
    // A critical error fails the load even if loadDocument returns true. Exceptions caught by
    // guarded do not count here: such a document still loads, without the element concerned.
    loaded = root.loadDocument(file) && !errorHandler.hadCriticalError();
  } catch (const std::exception& exception) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaLoader. %s: %s", file, exception.what());
  } catch (...) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaLoader. %s: unknown exception", file);
  }
  if (!loaded) {
    // What was converted goes with the tables and the root.
    clear();
    m_root->removeReference();
    m_root = nullptr;
    return nullptr;
  }
  bindEffectsToMaterials();
  common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "Loaded file '%s' in %.2f sec.\n", file, timer.stop());
  // The root's reference passes to the caller. m_root is cleared so that the destructor or a
  // further load does not release it.
  WorldObject* result = m_root;
  m_root = nullptr;
  return result;
}

void ColladaWriter::bindEffectsToMaterials() {
  // The pairs hold ids because a material may be written before its effect exists. A pair with
  // either side missing is skipped, which leaves the appearance without that pass.
  for (const auto& binding : m_materialBindings) {
    Appearance* appearance = m_appearances.get(binding.first);
    RenderPass* pass = m_renderPasses.get(binding.second);
    if (appearance && pass) appearance->addRenderPass(pass, 0xFFFFFFFF);
  }
  m_materialBindings.clear();
}

template <class Work>
bool ColladaWriter::guarded(const char* callback, Work work) {
  try {
    work();
  } catch (const std::exception& exception) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaWriter::%s. Skipped: %s", callback, exception.what());
  } catch (...) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaWriter::%s. Skipped: unknown exception", callback);
  }
  // The result is true even after an exception, so the reader goes on and a bad element costs only
  // itself.
  return true;
}

// COLLADAFW::IWriter

void ColladaWriter::cancel(const COLLADAFW::String& errorMessage) {
  common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaLoader. Cancelled: %s", errorMessage.c_str());
}

void ColladaWriter::start() {}

void ColladaWriter::finish() {}

bool ColladaWriter::writeGlobalAsset(const COLLADAFW::FileInfo* asset) {
  return guarded("writeGlobalAsset", [&] {
    const std::string folder = asset->getAbsoluteFileUri().getPathDir();
    // An empty folder keeps the one that load took from its file argument.
    if (!folder.empty()) m_documentDirectory = folder;
    const double metres = asset->getUnit().getLinearUnitMeter();
    // A zero or negative unit would collapse or mirror the scene, so the 1.0 set by load stays. A
    // document in centimetres gives 0.01.
    if (metres > 0.0) m_unitScale = static_cast<float>(metres);
    m_upAxis = asset->getUpAxisType();
  });
}

bool ColladaWriter::writeScene(const COLLADAFW::Scene*) { return true; }

bool ColladaWriter::writeVisualScene(const COLLADAFW::VisualScene* visualScene) {
  return guarded("writeVisualScene", [&] { addVisualScene(*visualScene); });
}

void ColladaWriter::applyDocumentFrame() {
  // Several visual scenes can share the one root. Without this flag a second scene in a document
  // with unit 0.01 would scale the root again, to 0.0001.
  if (m_documentFrameApplied) return;
  m_documentFrameApplied = true;
  common::Transform transform = m_root->getTransform();
  transform.setScale(transform.getScale() * m_unitScale);
  // A quarter turn about negative X carries the document's up direction (0, 0, 1) to (0, 1, 0). It
  // is set on the root alone, so node transforms stay in the document's own axes.
  if (m_upAxis == COLLADAFW::FileInfo::Z_UP)
    transform.setOrientation(
        common::Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), common::Vector3::NEGATIVE_UNIT_X));
  m_root->setTransform(transform);
}

void ColladaWriter::addVisualScene(const COLLADAFW::VisualScene& visualScene) {
  applyDocumentFrame();
  const COLLADAFW::NodePointerArray& nodes = visualScene.getRootNodes();
  for (size_t i = 0; i < nodes.getCount(); ++i) {
    ColladaWorldObjectGenerator generator(this, nodes[i]);
    WorldObject* object = generator.generate();
    m_root->addChild(object, 0xFFFFFFFF);
    object->removeReference();
  }
}

bool ColladaWriter::writeLibraryNodes(const COLLADAFW::LibraryNodes*) { return true; }

bool ColladaWriter::writeGeometry(const COLLADAFW::Geometry* geometry) {
  return guarded("writeGeometry", [&] {
    // Splines and other kinds that are not meshes are left out, which also makes the cast below
    // valid.
    if (geometry->getType() != COLLADAFW::Geometry::GEO_TYPE_MESH) return;
    ColladaGeometrySetGenerator generator(this, static_cast<const COLLADAFW::Mesh*>(geometry));
    GeometrySet* set = generator.generate();
    if (!set) return;
    m_geometrySets.insert(geometry->getUniqueId(), set);
    // The table keeps the set alive after insert, so the generator's reference is dropped.
    set->removeReference();
  });
}

bool ColladaWriter::writeMaterial(const COLLADAFW::Material* material) {
  return guarded("writeMaterial", [&] {
    RenderManager* renderManager = getRenderManager();
    Appearance* appearance =
        renderManager ? renderManager->createAppearance((material->getName() + ":Appearance").c_str()) : nullptr;
    if (!appearance) return;
    m_appearances.insert(material->getUniqueId(), appearance);
    appearance->removeReference();
    m_materialBindings.emplace_back(material->getUniqueId(), material->getInstantiatedEffect());
  });
}

bool ColladaWriter::writeEffect(const COLLADAFW::Effect* effect) {
  return guarded("writeEffect", [&] {
    // A true flag would ask for a program for every effect; with the false that load sets, the
    // effect's maps decide. The generator takes texture data from this writer, so an image has to
    // be written before an effect that uses it.
    ColladaRenderPassGenerator generator(this, effect, m_renderPassFlag);
    RenderPass* pass = generator.generate();
    if (!pass) return;
    m_renderPasses.insert(effect->getUniqueId(), pass);
    pass->removeReference();
  });
}

bool ColladaWriter::writeCamera(const COLLADAFW::Camera*) { return true; }

bool ColladaWriter::writeImage(const COLLADAFW::Image* image) {
  return guarded("writeImage", [&] {
    if (image->getImageURI().getPathFile().empty()) return;
    ColladaTextureDataGenerator generator(this, image);
    TextureData* data = generator.generate();
    // No reference is dropped here, unlike in the other callbacks: the pointer is borrowed from
    // the registry, and a release would take away the registry's own reference.
    if (data) m_textureDatas.insert(image->getUniqueId(), data);
  });
}

bool ColladaWriter::writeLight(const COLLADAFW::Light* light) {
  return guarded("writeLight", [&] {
    ColladaLightComponentGenerator generator(this, light);
    LightComponent* component = generator.generate();
    if (!component) return;
    m_lightComponents.insert(light->getUniqueId(), component);
    component->removeReference();
  });
}

// Animation, skinning, formulas and kinematics are accepted and ignored. Returning true lets the
// reader go on, so a document that has them still loads, without them.
bool ColladaWriter::writeAnimation(const COLLADAFW::Animation*) { return true; }
bool ColladaWriter::writeAnimationList(const COLLADAFW::AnimationList*) { return true; }
bool ColladaWriter::writeSkinControllerData(const COLLADAFW::SkinControllerData*) { return true; }
bool ColladaWriter::writeController(const COLLADAFW::Controller*) { return true; }
bool ColladaWriter::writeFormulas(const COLLADAFW::Formulas*) { return true; }
bool ColladaWriter::writeKinematicsScene(const COLLADAFW::KinematicsScene*) { return true; }

}  // namespace engine
}  // namespace orvane
