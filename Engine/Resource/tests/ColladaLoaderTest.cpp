// ColladaLoaderTest - COLLADA documents written by the tests, loaded through loader 0 of an explicit-mode world; test
// thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/testing/ColladaDocument.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Vector2;
using common::Vector3;
using common::Vector4;
using orvane::testing::ColladaDocument;
using orvane::testing::LogCapture;

using Doc = ColladaDocument;

// The corners (0,0,0), (1,0,0) and (0,1,0) lie in the z = 0 plane. Three positions mean that the
// valid position indices are 0 to 2, which the out-of-range test relies on when it uses 7.
const std::vector<float> TRIANGLE = {0, 0, 0, 1, 0, 0, 0, 1, 0};
// A single normal, perpendicular to TRIANGLE. Since the source holds one entry, the primitives
// that use it give normal index 0 at each corner.
const std::vector<float> UP = {0, 0, 1};

/// An explicit-mode world (no render thread, the back end that draws nothing) and a folder of
/// documents in the mirrored media layout; each test loads through the world's COLLADA loader.
class ColladaLoaderTest : public ::testing::Test {
 protected:
  // The log capture is made before the world so that it is in place for whatever the world logs
  // while starting. A fatal failure here keeps the test body from running, but TearDown still
  // runs, so it has to cope with a fixture that is only partly set up.
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // closing slash is needed because paths are built by plain concatenation, as in m_folder +
    // "Media/...".
    m_folder = ::testing::TempDir() + "ColladaLoaderTest-" + std::to_string(::getpid()) + "/";
    // Some tests open an ofstream in Media/Cursors directly. A stream does not create folders, so
    // without this step their documents would silently not be written.
    std::filesystem::create_directories(m_folder + "Media/Cursors");
    m_log = std::make_unique<LogCapture>();
    m_world = std::make_unique<WorldManager>("ColladaLoaderTest", Renderer::RENDER_IMPL_NULL, false,
                                             AudioManager::IMPLEMENTATION_NONE);
    m_loader = m_world->getContentManager()->getContentLoader(ContentManager::LOADER_ID_COLLADA);
    ASSERT_NE(m_loader, nullptr);
  }
  // The order matters: the roots are released while the world that made them still exists, then
  // the world goes, and the log capture goes last so that it outlives the world. The folder is
  // removed once nothing is left that could use it.
  void TearDown() override {
    for (WorldObject* root : m_roots) root->removeReference();
    m_roots.clear();
    m_world.reset();
    m_log.reset();
    std::filesystem::remove_all(m_folder);
  }

  // Creates the parent folder first, so a test may name a folder such as Media/A that does not
  // exist yet. With the default file name, a test that loads in a loop overwrites the same
  // document on each pass, so a path from an earlier pass then leads to the new contents.
  std::string write(const ColladaDocument& document, const std::string& file = "Media/Cursors/SM_Stylus_01_Idle.dae") {
    const std::string path = m_folder + file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    document.write(path);
    return path;
  }

  /// Loads as the callers do: take the root, add a reference, hand the content back. Null on failure.
  WorldObject* load(const std::string& path, const char* name = "IdleCursor") {
    // The reference must be added before unload, because the content holds the only one. The count
    // goes from 1 to 2 and back to 1, and the one left belongs to m_roots until TearDown drops it.
    // Swapping the two calls would leave root pointing at a released object.
    Content* content = m_loader->load(name, path.c_str());
    if (!content) return nullptr;
    WorldObject* root = content->getWorldObject();
    root->addReference();
    m_loader->unload(content);
    m_roots.push_back(root);
    return root;
  }
  // Writes to the default file and loads it. The document's path is the same for each call, so
  // tests that need two documents at once call write() with their own file names instead.
  WorldObject* load(const ColladaDocument& document, const char* name = "IdleCursor") {
    return load(write(document), name);
  }

  // A null object gives null instead of a crash, as does a component of another class, so the
  // helpers below can be chained and the test needs to check only the final result.
  static RenderComponent* renderOf(WorldObject* object) {
    return object ? dynamic_cast<RenderComponent*>(object->getComponent(Component::TYPE_RENDER)) : nullptr;
  }
  static LightComponent* lightOf(WorldObject* object) {
    return object ? dynamic_cast<LightComponent*>(object->getComponent(Component::TYPE_LIGHT)) : nullptr;
  }
  /// The geometry of the first instance of the root's child.
  static Geometry* geometryOf(WorldObject* root, unsigned child, unsigned index) {
    // Each link of the chain is tested before the next is used. Asking for child 1 of a root with
    // one child passes null to renderOf, which leaves render and set null, and the result is null.
    RenderComponent* render = renderOf(root && child < root->getNumChildren() ? root->getChild(child) : nullptr);
    GeometrySet* set = render && render->getNumGeometrySets() ? render->getGeometrySet(0) : nullptr;
    return set && index < set->getNumGeometries() ? set->getGeometry(index) : nullptr;
  }
  static AttributeArray* arrayOf(Geometry* geometry, AttributeArray::AttributeName name) {
    VertexBuffer* buffer = geometry ? geometry->getVertexBuffer() : nullptr;
    // The buffer test sits in the loop condition, so a null geometry or a missing buffer skips the
    // loop and gives null. If two arrays had the same name, the first would be returned.
    for (unsigned i = 0; buffer && i < buffer->getNumAttributeArrays(); ++i)
      if (buffer->getAttributeArray(i)->getName() == name) return buffer->getAttributeArray(i);
    return nullptr;
  }
  // Goes through the current appearance, not simply the first, so the result is the pass the
  // geometry would be drawn with. Only pass 0 is looked at.
  static RenderPass* passOf(Geometry* geometry) {
    Appearance* appearance = geometry ? geometry->getCurrentAppearance() : nullptr;
    return appearance && appearance->getNumRenderPasses() ? appearance->getRenderPass(0) : nullptr;
  }

  /// A document with one triangle on node "Part" drawn with an effect of the given body.
  static ColladaDocument withEffect(const std::string& shader, const std::string& body,
                                    const std::vector<std::string>& images = {},
                                    const std::string& samplerType = "sampler2D", const std::string& imageFolder = "") {
    Doc document;
    // The image id doubles as the file stem: "Wood" with the folder "../A/./" becomes
    // "../A/./Wood.png". The same id has to be used in the body's texture slots, as these name the
    // sampler that effect() declares for it.
    for (const std::string& image : images) document.image(image, imageFolder + image + ".png");
    // The parts are tied together by name: the primitive's symbol "surface" is bound to "Mat",
    // which instances "Fx". The index list is read in threes of position, normal and texture
    // coordinate, so "0 0 0 1 0 1 2 0 2" gives corners (0,0,0), (1,0,1) and (2,0,2), with the one
    // normal shared.
    document.effect("Fx", shader, body, images, samplerType)
        .material("Mat", "Fx")
        .geometry("Tri", "Tri", TRIANGLE, UP, {0, 0, 1, 0, 0, 1},
                  Doc::primitive("triangles", "surface", 1, true, true, "0 0 0 1 0 1 2 0 2"))
        .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Tri", {{"surface", "Mat"}})));
    return document;
  }

  std::string m_folder;
  // Declared before m_world. Members are destroyed in reverse order, so the capture outlives the
  // world even when TearDown has not reset them.
  std::unique_ptr<LogCapture> m_log;
  std::unique_ptr<WorldManager> m_world;
  // Borrowed from the world's content manager, so it is not deleted here and must not be used
  // after m_world is reset.
  ContentLoader* m_loader = nullptr;
  // The roots handed out by load(), with one reference held on each. A test must not release such
  // a root itself, or TearDown would drop a reference that is no longer held.
  std::vector<WorldObject*> m_roots;
};

// The tolerance is absolute and applies to each component on its own. The checks do not stop the
// test, so one run reports all the components that are off.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void expectSameRotation(const Quaternion& actual, const Quaternion& expected, const char* what) {
  // q and -q are one rotation.
  const float dot = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y + actual.z * expected.z;
  // For unit quaternions the dot product is the cosine of half the angle between the two
  // rotations. A tolerance of 1e-5 therefore lets through rotations up to about half a degree
  // apart.
  EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
  // The dot product alone is not enough: a quaternion of length 2 that lies 60 degrees away from
  // the expected one also gives 2 * 0.5 = 1. Checking the squared length rules that out.
  EXPECT_NEAR(actual.w * actual.w + actual.x * actual.x + actual.y * actual.y + actual.z * actual.z, 1.0f, 1e-5f)
      << what << ": a unit quaternion";
}

// Names, the document frame and node transforms.

TEST_F(ColladaLoaderTest, ObjectsAreNamedAfterTheLoadNameAndTheirNodes) {
  Doc document;
  // The three nodes cover the naming cases: one with both a name and an id, one with an id only,
  // and one with neither. The last has a named child, which shows that a nameless parent does not
  // affect the names below it.
  document.node(Doc::nodeXml("TipId", "Tip", ""))
      .node(Doc::nodeXml("OnlyId", "", ""))
      .node(Doc::nodeXml("", "", Doc::nodeXml("ChildId", "Child", "")));
  WorldObject* root = load(document);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->getName(), "IdleCursor:Root:WorldObject");
  ASSERT_EQ(root->getNumChildren(), 3u);
  EXPECT_STREQ(root->getChild(0)->getName(), "IdleCursor:Tip:WorldObject");
  EXPECT_STREQ(root->getChild(1)->getName(), "IdleCursor:OnlyId:WorldObject") << "the id stands in for the name";
  const std::string anonymous = root->getChild(2)->getName();
  // rfind with position 0 can match only at the start, so this is a prefix test. The prefix has no
  // digits, so any digit found by the next check must come from the number added to the name.
  EXPECT_EQ(anonymous.rfind("IdleCursor:Node", 0), 0u) << anonymous;
  EXPECT_NE(anonymous.find_first_of("0123456789"), std::string::npos) << "numbered by its object id: " << anonymous;
  ASSERT_EQ(root->getChild(2)->getNumChildren(), 1u);
  EXPECT_STREQ(root->getChild(2)->getChild(0)->getName(), "IdleCursor:Child:WorldObject");
  EXPECT_TRUE(m_log->contains("ColladaLoader. Start loading IdleCursor from " + m_folder));
  EXPECT_TRUE(m_log->contains("ColladaLoader. Completed loading IdleCursor from " + m_folder));
  // The expected text stops after "in ", because the time that follows differs from run to run.
  EXPECT_TRUE(m_log->contains("Loaded file '" + m_folder + "Media/Cursors/SM_Stylus_01_Idle.dae' in "));
}

TEST_F(ColladaLoaderTest, TheDocumentsUnitAndUpAxisGoOnTheRootOnce) {
  // A quarter turn about -X takes +Z to +Y and +Y to -Z, which brings a Z-up document into a Y-up
  // world.
  const Quaternion zUp = Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::NEGATIVE_UNIT_X);
  // The last case repeats the first with a second visual scene. If the unit and axis were applied
  // once per scene, the scale would be 0.01 * 0.01 = 0.0001 and the quarter turn would become a
  // half turn. X_UP is expected to leave the orientation alone.
  struct Case {
    double metres;
    const char* upAxis;
    bool secondScene;
    float scale;
    Quaternion orientation;
  } cases[] = {
      {0.01, "Z_UP", false, 0.01f, zUp},
      {1.0, "X_UP", false, 1.0f, Quaternion::IDENTITY},
      {1.0, "Y_UP", false, 1.0f, Quaternion::IDENTITY},
      {0.01, "Z_UP", true, 0.01f, zUp},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.upAxis) + (each.secondScene ? " with two visual scenes" : ""));
    Doc document;
    document.asset(each.metres, each.upAxis).node(Doc::nodeXml("A", "A", ""));
    if (each.secondScene) document.extraVisualScene(Doc::nodeXml("B", "B", ""));
    WorldObject* root = load(document);
    ASSERT_NE(root, nullptr);
    expectNear(root->getTransform().getScale(), Vector3(each.scale, each.scale, each.scale), "scale");
    // Node B belongs to a visual scene that the document's scene element does not instance, yet it
    // is expected under the root as well.
    EXPECT_EQ(root->getNumChildren(), each.secondScene ? 2u : 1u) << "the nodes of every visual scene";
    expectSameRotation(root->getTransform().getOrientation(), each.orientation, "orientation");
  }
}

TEST_F(ColladaLoaderTest, NodeMatricesGivePositionScaleAndAUnitRotation) {
  // The matrices are row-major, so the translation sits at the end of the first three rows, as 1,
  // 2, 3 in the "moved" case. In the turned case c is about 0 and s is 1: the rows are about
  // (0,0,3), (0,3,0) and (-3,0,0), and the factor 3 must end up in the scale and not in the
  // quaternion.
  const float c = std::cos(common::Math::HALF_PI), s = std::sin(common::Math::HALF_PI);
  struct Case {
    const char* what;
    std::vector<float> matrix;
    Vector3 position, scale;
    Quaternion orientation;
  } cases[] = {
      {"scaled by 2 along X",
       {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       Vector3::ZERO,
       {2, 1, 1},
       Quaternion::IDENTITY},
      {"moved", {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}, {1, 2, 3}, {1, 1, 1}, Quaternion::IDENTITY},
      {"turned a quarter about Y and scaled by 3",
       {3 * c, 0, 3 * s, 0, 0, 3, 0, 0, -3 * s, 0, 3 * c, 0, 0, 0, 0, 1},
       Vector3::ZERO,
       {3, 3, 3},
       Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_Y)},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Doc document;
    document.node(Doc::nodeXml("N", "N", Doc::matrix(each.matrix)));
    WorldObject* root = load(document);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getNumChildren(), 1u);
    const common::Transform& transform = root->getChild(0)->getTransform();
    expectNear(transform.getPosition(), each.position, "position");
    expectNear(transform.getScale(), each.scale, "scale");
    expectSameRotation(transform.getOrientation(), each.orientation, "orientation");
  }
}

// Geometry.

TEST_F(ColladaLoaderTest, EveryPrimitiveBecomesAnExpandedGeometryOfItsType) {
  // Four corners of a unit square. The normal given with them has length 2 on purpose, so the
  // later check for (0,0,1) passes only if the loader normalises it. The index lists are pairs of
  // position and normal; the polylist runs 0, 1, 3, 2 to go round the square.
  const std::vector<float> quad = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  Doc document;
  document
      .geometry("Hull", "Hull", quad, {0, 0, 2}, {},
                Doc::primitive("triangles", "", 1, true, false, "0 0 1 0 2 0") +
                    Doc::primitive("triangles", "", 2, true, false, "0 0 1 0 2 0 2 0 1 0 3 0") +
                    Doc::primitive("tristrips", "", 1, true, false, "0 0 1 0 2 0 3 0") +
                    Doc::primitive("polylist", "", 1, true, false, "0 0 1 0 3 0 2 0", "4"))
      .node(Doc::nodeXml("Body", "Body", Doc::instanceGeometry("Hull")));
  WorldObject* root = load(document, "Ship");
  ASSERT_NE(root, nullptr);
  RenderComponent* render = renderOf(root->getChild(0));
  ASSERT_NE(render, nullptr);
  EXPECT_STREQ(render->getName().c_str(), "Ship:Body:RenderComponent");
  ASSERT_EQ(render->getNumGeometrySets(), 1u);
  GeometrySet* set = render->getGeometrySet(0);
  EXPECT_STREQ(set->getName().c_str(), "Ship:Hull:GeometrySet");
  ASSERT_EQ(set->getNumGeometries(), 4u);
  // The vertex count is the number of index pairs in the list: 12 numbers make 6 corners for the
  // second primitive, though the source has only 4 positions. A polylist has no matching primitive
  // type here and is expected as unknown, with its 4 corners kept.
  struct Expected {
    const char* name;
    Geometry::PrimitiveType type;
    unsigned vertices;
  } expected[] = {{"Ship:Hull0:Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 3},
                  {"Ship:Hull1:Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 6},
                  {"Ship:Hull2:Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_STRIP, 4},
                  {"Ship:Hull3:Geometry", Geometry::PRIMITIVE_TYPE_UNKNOWN, 4}};
  for (unsigned g = 0; g < 4; ++g) {
    SCOPED_TRACE(expected[g].name);
    Geometry* geometry = set->getGeometry(g);
    EXPECT_STREQ(geometry->getName().c_str(), expected[g].name);
    EXPECT_EQ(geometry->getPrimitiveType(), expected[g].type);
    AttributeArray* positions = arrayOf(geometry, AttributeArray::ATTRIBUTE_NAME_POSITION);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->getNumElements(), expected[g].vertices);
    ASSERT_EQ(geometry->getNumIndices(), expected[g].vertices);
    // After expansion each corner has a vertex of its own, so the indices simply count 0, 1, 2 and
    // so on, whatever the document's own indices were.
    for (unsigned i = 0; i < geometry->getNumIndices(); ++i) EXPECT_EQ(geometry->getIndex(i), i);
    EXPECT_EQ(geometry->getVertexBuffer()->getNumAttributeArrays(), 2u) << "no texture coordinates, no tangents";
    Vector3 normal;
    arrayOf(geometry, AttributeArray::ATTRIBUTE_NAME_NORMAL)->get(0, normal);
    expectNear(normal, {0, 0, 1}, "normals are of unit length");
  }
  // The second triangle of the 6-index list starts at its own corner 2: shared vertices are copied.
  Vector3 corner;
  // The position indices of this list are 0, 1, 2, 2, 1, 3. Element 4 is therefore position 1,
  // (1,0,0), and element 5 is position 3, (1,1,0).
  arrayOf(set->getGeometry(1), AttributeArray::ATTRIBUTE_NAME_POSITION)->get(4, corner);
  expectNear(corner, {1, 0, 0}, "the fifth corner");
  arrayOf(set->getGeometry(1), AttributeArray::ATTRIBUTE_NAME_POSITION)->get(5, corner);
  expectNear(corner, {1, 1, 0}, "the sixth corner");
}

TEST_F(ColladaLoaderTest, TextureCoordinatesFlipAndGiveTangents) {
  // The fourth coordinate (0.25, 0.25) is used only by the second primitive, whose first corner
  // has texture index 3. In the triples the 9s are filler: a loader that stepped by 2 instead of 3
  // would read them as u or v, and the expected values would not come out.
  struct Case {
    const char* what;
    std::vector<float> uvs;
    int stride;
  } cases[] = {
      {"pairs", {0, 0, 1, 0, 0, 1, 0.25f, 0.25f}, 2},
      {"triples: the third value is skipped", {0, 0, 9, 1, 0, 9, 0, 1, 9, 0.25f, 0.25f, 9}, 3},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Doc document;
    document
        .geometry("Tri", "Tri", TRIANGLE, UP, each.uvs,
                  Doc::primitive("triangles", "", 1, true, true, "0 0 0 1 0 1 2 0 2") +
                      Doc::primitive("triangles", "", 1, true, true, "0 0 3 1 0 0 2 0 1"),
                  each.stride)
        .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Tri")));
    WorldObject* root = load(document);
    ASSERT_NE(root, nullptr);
    Geometry* geometry = geometryOf(root, 0, 0);
    AttributeArray* uvs = arrayOf(geometry, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
    AttributeArray* tangents = arrayOf(geometry, AttributeArray::ATTRIBUTE_NAME_TANGENT);
    ASSERT_NE(uvs, nullptr);
    ASSERT_NE(tangents, nullptr);
    EXPECT_EQ(uvs->getNumComponents(), 2u);
    EXPECT_EQ(tangents->getNumComponents(), 3u);
    // v is stored as 1 - v while u is kept: (0,0) becomes (0,1), (1,0) becomes (1,1) and (0,1)
    // becomes (0,0). Likewise, 0.25 is expected as 0.75 in the second primitive.
    const Vector2 stored[] = {{0, 1}, {1, 1}, {0, 0}};
    for (unsigned corner = 0; corner < 3; ++corner) {
      Vector2 uv;
      uvs->get(corner, uv);
      EXPECT_NEAR(uv.x, stored[corner].x, 1e-6f);
      EXPECT_NEAR(uv.y, stored[corner].y, 1e-6f);
      Vector3 tangent;
      tangents->get(corner, tangent);
      expectNear(tangent, {-1, 0, 0}, "the tangent follows u, which runs along -x once flipped");
    }
    Vector2 quarter;
    arrayOf(geometryOf(root, 0, 1), AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES)->get(0, quarter);
    EXPECT_NEAR(quarter.x, 0.25f, 1e-6f);
    EXPECT_NEAR(quarter.y, 0.75f, 1e-6f);
  }
  EXPECT_FALSE(m_log->contains("Left-handed tangent space"));
}

TEST_F(ColladaLoaderTest, EachCornerTangentIsOrthogonalToItsNormalAndMirroredMappingsAreWarnedAbout) {
  const float half = std::sqrt(0.5f);
  // In the first case corner 1 has the normal (1,0,1), which is (half, 0, half) at unit length.
  // Taking its share out of (-1,0,0) leaves (-0.5, 0, 0.5), which normalises to (-half, 0, half).
  // The normals of corners 0 and 2 have no x part, so their tangents stay. The mirrored case
  // expects the same tangents as the flat one, and only the warning tells the two apart.
  struct Case {
    const char* what;
    std::vector<float> normals;
    std::string corners;
    std::vector<float> uvs;
    Vector3 tangents[3];
    bool leftHanded;
  } cases[] = {
      {"a smooth corner leans its tangent off u",
       {0, 0, 1, 1, 0, 1, 0, 1, 1},
       "0 0 0 1 1 1 2 2 2",
       {0, 0, 1, 0, 0, 1},
       {{-1, 0, 0}, {-half, 0, half}, {-1, 0, 0}},
       false},
      {"a flat face shares one tangent",
       {0, 0, 1},
       "0 0 0 1 0 1 2 0 2",
       {0, 0, 1, 0, 0, 1},
       {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
       false},
      {"u mirrored", {0, 0, 1}, "0 0 0 1 0 1 2 0 2", {1, 0, 0, 0, 1, 1}, {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // The log grows over the whole test. Searching from this length on looks only at the current
    // case, so a warning from an earlier case cannot be counted for a later one.
    const size_t logged = m_log->text().size();
    Doc document;
    document
        .geometry("Tri", "Tri", TRIANGLE, each.normals, each.uvs,
                  Doc::primitive("triangles", "", 1, true, true, each.corners))
        .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Tri")));
    WorldObject* root = load(document);
    ASSERT_NE(root, nullptr);
    AttributeArray* tangents = arrayOf(geometryOf(root, 0, 0), AttributeArray::ATTRIBUTE_NAME_TANGENT);
    ASSERT_NE(tangents, nullptr);
    for (unsigned corner = 0; corner < 3; ++corner) {
      Vector3 tangent;
      tangents->get(corner, tangent);
      expectNear(tangent, each.tangents[corner], "Gram-Schmidt against the corner's unit normal");
    }
    EXPECT_EQ(m_log->text().find("Left-handed tangent space found in attribute array: ", logged) != std::string::npos,
              each.leftHanded);
  }
}

TEST_F(ColladaLoaderTest, AStripCannotHaveTangentsAndKeepsZeroOnes) {
  // The strip has normals and texture coordinates, so a tangent array is still made for it. Its 4
  // entries must exist and read as zero even though the generator refuses the shape.
  Doc document;
  document
      .geometry("Strip", "Strip", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, UP, {0, 0, 1, 0, 0, 1, 1, 1},
                Doc::primitive("tristrips", "", 1, true, true, "0 0 0 1 0 1 2 0 2 3 0 3"))
      .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Strip")));
  WorldObject* root = load(document);
  ASSERT_NE(root, nullptr);
  Geometry* geometry = geometryOf(root, 0, 0);
  ASSERT_NE(geometry, nullptr);
  EXPECT_TRUE(m_log->contains("Cannot generate tangents for non-triangle polygons.  Check position array."));
  AttributeArray* tangents = arrayOf(geometry, AttributeArray::ATTRIBUTE_NAME_TANGENT);
  ASSERT_NE(tangents, nullptr);
  for (unsigned i = 0; i < 4; ++i) {
    // Starts at 7 so that a get() that writes nothing fails the check instead of passing as zero.
    Vector3 tangent(7, 7, 7);
    tangents->get(i, tangent);
    expectNear(tangent, Vector3::ZERO, "tangents not generated");
  }
}

TEST_F(ColladaLoaderTest, APrimitiveWithIndicesOutsideItsSourcesIsLoggedAndSkipped) {
  // Each bad list has one index past its source: position 7 of 3, normal 5 of 1, and texture
  // coordinate 9 of 3. The bad primitive comes first, so the test also shows that loading goes on
  // to the good one after it.
  struct Case {
    const char* what;
    std::string primitive;
  } cases[] = {
      {"position", Doc::primitive("triangles", "", 1, true, true, "0 0 0 1 0 1 7 0 2")},
      {"normal", Doc::primitive("triangles", "", 1, true, true, "0 0 0 1 5 1 2 0 2")},
      {"texture-coordinate", Doc::primitive("triangles", "", 1, true, true, "0 0 0 1 0 1 2 0 9")},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Doc document;
    document
        .geometry("Tri", "Tri", TRIANGLE, UP, {0, 0, 1, 0, 0, 1},
                  each.primitive + Doc::primitive("triangles", "", 1, true, true, "0 0 0 1 0 1 2 0 2"))
        .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Tri")));
    WorldObject* root = load(document);
    ASSERT_NE(root, nullptr);
    GeometrySet* set = renderOf(root->getChild(0))->getGeometrySet(0);
    ASSERT_EQ(set->getNumGeometries(), 1u) << "the good primitive stays";
    // The good primitive is second in the document but gets number 0, so the numbers in the names
    // count the primitives that are kept.
    EXPECT_STREQ(set->getGeometry(0)->getName().c_str(), "IdleCursor:Tri0:Geometry");
    // The log is not cut per case here. That works because each case looks for a different kind of
    // index, so one case's message cannot satisfy another.
    EXPECT_TRUE(m_log->contains(std::string("a ") + each.what + " index passes its source")) << m_log->text();
  }
}

TEST_F(ColladaLoaderTest, OneGeometryInstancedTwiceDrawsWithTheFirstNodesMaterial) {
  Doc document;
  // Both nodes instance the same geometry and bind the same symbol, "paint", to different
  // materials. This is the situation in which a shared geometry cannot satisfy both nodes.
  document.effect("RedFx", "lambert", Doc::colour("diffuse", 1, 0, 0))
      .effect("BlueFx", "lambert", Doc::colour("diffuse", 0, 0, 1))
      .material("Red", "RedFx")
      .material("Blue", "BlueFx")
      .geometry("Tri", "Tri", TRIANGLE, UP, {}, Doc::primitive("triangles", "paint", 1, true, false, "0 0 1 0 2 0"))
      .node(Doc::nodeXml("First", "First", Doc::instanceGeometry("Tri", {{"paint", "Red"}})))
      .node(Doc::nodeXml("Second", "Second", Doc::instanceGeometry("Tri", {{"paint", "Blue"}})));
  WorldObject* root = load(document);
  ASSERT_NE(root, nullptr);
  GeometrySet* first = renderOf(root->getChild(0))->getGeometrySet(0);
  GeometrySet* second = renderOf(root->getChild(1))->getGeometrySet(0);
  EXPECT_EQ(first, second) << "one set for both instances";
  Geometry* geometry = first->getGeometry(0);
  ASSERT_EQ(geometry->getNumAppearances(), 2u);
  EXPECT_STREQ(geometry->getAppearance(0)->getName().c_str(), "Red:Appearance");
  EXPECT_STREQ(geometry->getAppearance(1)->getName().c_str(), "Blue:Appearance");
  // The set is shared, so the one geometry collects an appearance from each node, in node order,
  // and its current index stays at the first. Second is therefore drawn in red too; a red
  // component of 1 below tells RedFx from BlueFx, which has 0.
  EXPECT_EQ(geometry->getCurrentAppearanceIndex(), 0u);
  RenderPass* pass = passOf(geometry);
  ASSERT_NE(pass, nullptr);
  EXPECT_STREQ(pass->getName().c_str(), "IdleCursor:RedFx:RenderPass");
  EXPECT_EQ(pass->getDiffuseColor().x, 1.0f);
}

// Effects.

TEST_F(ColladaLoaderTest, EffectsGiveColoursBlendingShininessAndShading) {
  // Negative values are markers: a shininess of -1 means the default of a new pass, and a diffuse
  // x of -1 means the colour is not checked. Shininess up to 1 is multiplied by 128, so 0.25 gives
  // 32, while 40 is kept. Opacity comes from the red channel alone: (1, 0.5, 0.5) counts as
  // opaque, and 0.5 in red gives a diffuse alpha of 0.5.
  struct Case {
    const char* what;
    const char* shader;
    std::string body;
    Vector4 diffuse;
    bool transparent;
    float shininess;
    RenderPass::ShadeModel shade;
  } cases[] = {
      {"half opaque",
       "phong",
       Doc::colour("diffuse", 1, 0, 0) + Doc::opacity(0.5f, 0.5f, 0.5f),
       {1, 0, 0, 0.5f},
       true,
       -1,
       RenderPass::SHADE_MODEL_PHONG},
      {"opacity with red at 1 is opaque",
       "phong",
       Doc::colour("diffuse", 1, 0, 0) + Doc::opacity(1, 0.5f, 0.5f),
       {1, 0, 0, 1},
       false,
       -1,
       RenderPass::SHADE_MODEL_PHONG},
      {"blinn shininess in [0, 1] scales",
       "blinn",
       Doc::colour("diffuse", 0, 1, 0) + Doc::value("shininess", 0.25f),
       {0, 1, 0, 1},
       false,
       32.0f,
       RenderPass::SHADE_MODEL_PHONG},
      {"shininess above 1 stays",
       "phong",
       Doc::colour("diffuse", 0, 1, 0) + Doc::value("shininess", 40),
       {0, 1, 0, 1},
       false,
       40.0f,
       RenderPass::SHADE_MODEL_PHONG},
      {"lambert has no shininess",
       "lambert",
       Doc::colour("diffuse", 0, 0, 1) + Doc::value("shininess", 0.25f),
       {0, 0, 1, 1},
       false,
       -1,
       RenderPass::SHADE_MODEL_GOURAUD},
      {"constant",
       "constant",
       Doc::colour("emission", 0.5f, 0.5f, 0.5f),
       {-1, -1, -1, -1},
       false,
       -1,
       RenderPass::SHADE_MODEL_GOURAUD},
  };
  // Read from a fresh pass so that the test keeps working if the default changes.
  const float defaultShininess = RenderPass("Default").getShininess();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    WorldObject* root = load(withEffect(each.shader, each.body));
    ASSERT_NE(root, nullptr);
    RenderPass* pass = passOf(geometryOf(root, 0, 0));
    ASSERT_NE(pass, nullptr);
    EXPECT_STREQ(pass->getName().c_str(), "IdleCursor:Fx:RenderPass");
    if (each.diffuse.x >= 0) {
      EXPECT_FLOAT_EQ(pass->getDiffuseColor().x, each.diffuse.x);
      EXPECT_FLOAT_EQ(pass->getDiffuseColor().y, each.diffuse.y);
      EXPECT_FLOAT_EQ(pass->getDiffuseColor().z, each.diffuse.z);
      EXPECT_FLOAT_EQ(pass->getDiffuseColor().w, each.diffuse.w);
    }
    // One and zero make the source replace what is there. With source alpha and its complement, a
    // pass with alpha 0.5 mixes half of each. Depth writing must be off in the blended case, or
    // surfaces behind it that are drawn later would be hidden.
    EXPECT_EQ(pass->getSourceBlendFactor(),
              each.transparent ? RenderPass::BLEND_FACTOR_SOURCE_ALPHA : RenderPass::BLEND_FACTOR_ONE);
    EXPECT_EQ(pass->getDestBlendFactor(),
              each.transparent ? RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA : RenderPass::BLEND_FACTOR_ZERO);
    EXPECT_EQ(pass->isDepthWriteEnabled(), !each.transparent);
    EXPECT_FLOAT_EQ(pass->getShininess(), each.shininess < 0 ? defaultShininess : each.shininess);
    EXPECT_EQ(pass->getShadeModel(), each.shade);
    EXPECT_EQ(pass->getNumTextureStates(), 0u);
    EXPECT_EQ(pass->getProgram(), nullptr);
  }
}

TEST_F(ColladaLoaderTest, TexturedSlotsMakeTextureStatesInSlotOrder) {
  // The expected states are listed by texture unit. The ambient map comes before the diffuse one,
  // so adding an ambient map moves the diffuse map from unit 0 to unit 1.
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> images;
    const char* samplerType;
    std::vector<std::string> states;
  } cases[] = {
      {"a diffuse map", Doc::texture("diffuse", "Wood"), {"Wood"}, "sampler2D", {"IdleCursor:Fx:Diffuse:TextureState"}},
      {"ambient, then diffuse",
       Doc::texture("ambient", "Bump") + Doc::texture("diffuse", "Wood"),
       {"Bump", "Wood"},
       "sampler2D",
       {"IdleCursor:Fx:Ambient:TextureState", "IdleCursor:Fx:Diffuse:TextureState"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    WorldObject* root = load(withEffect("phong", each.body, each.images, each.samplerType));
    ASSERT_NE(root, nullptr);
    RenderPass* pass = passOf(geometryOf(root, 0, 0));
    ASSERT_NE(pass, nullptr) << m_log->text();
    ASSERT_EQ(pass->getNumTextureStates(), each.states.size());
    for (unsigned i = 0; i < each.states.size(); ++i) {
      EXPECT_STREQ(pass->getTextureState(i)->getName().c_str(), each.states[i].c_str());
      EXPECT_EQ(pass->getTextureState(i)->getNumTextureDatas(), 1u);
    }
    // The bodies give no diffuse colour, only a map in that slot, and the pass is expected to come
    // out white. Red and alpha are checked.
    Vector4 white(1, 1, 1, 1);
    EXPECT_EQ(pass->getDiffuseColor().x, white.x);
    EXPECT_EQ(pass->getDiffuseColor().w, white.w);
  }
}

TEST_F(ColladaLoaderTest, AmbientSpecularAndEmissionMapsAskForTheGeneratedProgramWithTheirUnits) {
  // A map's unit is the index of its texture state, so with a normal map at 0 the diffuse map
  // moves to 1. A diffuse or emission map alone gets no program, while a specular map alone does.
  // Where a program is expected, -1 means that this map must be missing from it.
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> images;
    // Units of the program's maps; all -1: no program.
    int diffuse, specular, emission, normal;
  } cases[] = {
      {"a diffuse map alone", Doc::texture("diffuse", "D"), {"D"}, -1, -1, -1, -1},
      {"diffuse and specular maps",
       Doc::texture("diffuse", "D") + Doc::texture("specular", "S"),
       {"D", "S"},
       0,
       1,
       -1,
       -1},
      {"an ambient map is the normal map",
       Doc::texture("ambient", "N") + Doc::texture("diffuse", "D"),
       {"N", "D"},
       1,
       -1,
       -1,
       0},
      {"an emission map with a diffuse map",
       Doc::texture("diffuse", "D") + Doc::texture("emission", "E"),
       {"D", "E"},
       0,
       -1,
       1,
       -1},
      {"an emission map alone", Doc::texture("emission", "E"), {"E"}, -1, -1, -1, -1},
      {"a specular map alone", Doc::texture("specular", "S"), {"S"}, -1, 0, -1, -1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    WorldObject* root = load(withEffect("phong", each.body, each.images));
    ASSERT_NE(root, nullptr);
    RenderPass* pass = passOf(geometryOf(root, 0, 0));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getNumTextureStates(), each.images.size());
    Program* program = pass->getProgram();
    if (each.diffuse < 0 && each.specular < 0 && each.emission < 0 && each.normal < 0) {
      EXPECT_EQ(program, nullptr);
      continue;
    }
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getName(), "UberShader:Program");
    const struct {
      const char* uniform;
      char letter;
      int unit;
    } maps[] = {{"diffuseMap", 'd', each.diffuse},
                {"specularMap", 's', each.specular},
                {"emissionMap", 'e', each.emission},
                {"normalMap", 'n', each.normal}};
    // The shaders are named after the key of the features chosen, one letter a map.
    const std::string shader = program->getShader(Shader::SHADER_TYPE_VERTEX)->getName();
    // Drops the part after the last colon, so its letters are not taken for map letters.
    const std::string key = shader.substr(0, shader.rfind(':'));
    for (const auto& map : maps) {
      // The search starts behind the prefix because "UberShader:" itself contains a 'd' and an
      // 'e', which would otherwise make the diffuse and emission maps seem present in each key.
      EXPECT_EQ(key.find(map.letter, std::string("UberShader:").size()) != std::string::npos, map.unit >= 0)
          << map.uniform << " in " << key;
      if (map.unit < 0) continue;
      // Starts at -1, which is no valid unit, so a uniform that was never set fails the comparison
      // instead of passing by chance as 0.
      int value = -1;
      program->getUniform(map.uniform, value);
      EXPECT_EQ(value, map.unit) << map.uniform;
    }
  }
}

TEST_F(ColladaLoaderTest, ImagesAreSharedByPathAcrossDocumentsAndResolvedOnce) {
  const std::string first = write(withEffect("phong", Doc::texture("diffuse", "Wood"), {"Wood"}), "Media/A/one.dae");
  // From Media/B the reference is "../A/./Wood.png", which leads to the same Media/A/Wood.png as
  // the plain "Wood.png" in the first document. The two spellings match only after the path is
  // joined to the document's folder and normalised.
  const std::string other =
      write(withEffect("phong", Doc::texture("diffuse", "Wood"), {"Wood"}, "sampler2D", "../A/./"), "Media/B/two.dae");
  WorldObject* one = load(first, "One");
  WorldObject* two = load(other, "Two");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  RenderPass* onePass = passOf(geometryOf(one, 0, 0));
  RenderPass* twoPass = passOf(geometryOf(two, 0, 0));
  ASSERT_TRUE(onePass && twoPass);
  ASSERT_EQ(onePass->getNumTextureStates(), 1u);
  ASSERT_EQ(twoPass->getNumTextureStates(), 1u);
  TextureState* a = onePass->getTextureState(0);
  TextureState* b = twoPass->getTextureState(0);
  // Needed before the comparison below, since two null pointers would also count as equal.
  ASSERT_NE(a->getTextureData(0), nullptr);
  EXPECT_EQ(a->getTextureData(0), b->getTextureData(0)) << "one texture data per image file and world";
  EXPECT_STREQ(a->getTextureData(0)->getName().c_str(), (m_folder + "Media/A/Wood:TextureData").c_str());
  // Without OGRE the image cannot be decoded; the texture data stands empty.
  EXPECT_TRUE(m_log->contains("'" + m_folder + "Media/A/Wood.png'")) << m_log->text();
  // An image path that is already absolute must not be joined to the document's folder again,
  // which would give a path with m_folder in it twice.
  EXPECT_FALSE(m_log->contains(m_folder + "Media/A/" + m_folder)) << "the document folder once";
}

// Lights.

TEST_F(ColladaLoaderTest, LightsGiveTheirColourAttenuationAndConeToEveryNodeThatInstancesThem) {
  Doc document;
  // Four lights on five nodes: Lamp is instanced twice, to show that its values are copied into a
  // component for each node and not shared, unlike the geometry sets above.
  document
      .light("Lamp",
             "<point><color>1 0.5 0.25</color><constant_attenuation>1</constant_attenuation>"
             "<linear_attenuation>0.5</linear_attenuation><quadratic_attenuation>0.25</quadratic_attenuation>"
             "</point>")
      .light("Spot",
             "<spot><color>1 1 1</color><falloff_angle>30</falloff_angle><falloff_exponent>2</falloff_exponent>"
             "</spot>")
      .light("Sun", "<directional><color>1 1 0</color></directional>")
      .light("Fill", "<ambient><color>0.1 0.1 0.1</color></ambient>")
      .node(Doc::nodeXml("L1", "L1", Doc::instanceLight("Lamp")))
      .node(Doc::nodeXml("L2", "L2", Doc::instanceLight("Lamp")))
      .node(Doc::nodeXml("S", "S", Doc::instanceLight("Spot")))
      .node(Doc::nodeXml("D", "D", Doc::instanceLight("Sun")))
      .node(Doc::nodeXml("A", "A", Doc::instanceLight("Fill")));
  WorldObject* root = load(document);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->getNumChildren(), 5u);
  LightComponent* first = lightOf(root->getChild(0));
  LightComponent* second = lightOf(root->getChild(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "each node gets its own component";
  for (LightComponent* lamp : {first, second}) {
    EXPECT_EQ(lamp->getName(), "IdleCursor:Lamp:LightComponent");
    EXPECT_EQ(lamp->getLightType(), LightComponent::LIGHT_TYPE_POINT);
    // A COLLADA light has one colour, which is expected in the ambient, diffuse and specular
    // colours alike.
    for (const Vector4& colour : {lamp->getAmbientColor(), lamp->getDiffuseColor(), lamp->getSpecularColor()}) {
      EXPECT_FLOAT_EQ(colour.x, 1.0f);
      EXPECT_FLOAT_EQ(colour.y, 0.5f);
      EXPECT_FLOAT_EQ(colour.z, 0.25f);
    }
    EXPECT_FLOAT_EQ(lamp->getConstantAttenuation(), 1.0f);
    EXPECT_FLOAT_EQ(lamp->getLinearAttenuation(), 0.5f);
    EXPECT_FLOAT_EQ(lamp->getQuadraticAttenuation(), 0.25f);
  }
  LightComponent* spot = lightOf(root->getChild(2));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->getLightType(), LightComponent::LIGHT_TYPE_SPOTLIGHT);
  // The single falloff angle is used unchanged, in degrees, for both the inner and the outer
  // angle; the exponent becomes the falloff.
  EXPECT_FLOAT_EQ(spot->getSpotlightInnerAngle(), 30.0f);
  EXPECT_FLOAT_EQ(spot->getSpotlightOuterAngle(), 30.0f);
  EXPECT_FLOAT_EQ(spot->getSpotlightFalloff(), 2.0f);
  ASSERT_NE(lightOf(root->getChild(3)), nullptr);
  EXPECT_EQ(lightOf(root->getChild(3))->getLightType(), LightComponent::LIGHT_TYPE_DIRECTIONAL);
  ASSERT_NE(lightOf(root->getChild(4)), nullptr);
  EXPECT_EQ(lightOf(root->getChild(4))->getLightType(), LightComponent::LIGHT_TYPE_AMBIENT);
}

TEST_F(ColladaLoaderTest, ALightOfNoKnownTypeIsWarnedAboutAndLeftOut) {
  Doc document;
  // An empty technique leaves the light without a type. The document must still load and the node
  // must still become a child, just without a light component.
  document.light("Odd", "").node(Doc::nodeXml("N", "N", Doc::instanceLight("Odd")));
  WorldObject* root = load(document);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(lightOf(root->getChild(0)), nullptr);
  EXPECT_TRUE(m_log->contains("Unsupported light type in COLLADA file.")) << m_log->text();
}

TEST_F(ColladaLoaderTest, CamerasAndAnimationsAddNoComponents) {
  const std::string path = m_folder + "Media/Cursors/camera.dae";
  // Written by hand because ColladaDocument has no parts for cameras and animations. The temporary
  // stream is closed at the end of this statement, so the text is on disk before load() reads it.
  std::ofstream(path)
      << "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
         "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>"
         "<library_cameras><camera id=\"Cam\"><optics><technique_common><perspective><yfov>45</yfov><znear>0.1</znear>"
         "<zfar>10</zfar></perspective></technique_common></optics></camera></library_cameras>"
         "<library_animations><animation id=\"Spin\"><source id=\"t\"><float_array id=\"ta\" count=\"2\">0 1"
         "</float_array><technique_common><accessor source=\"#ta\" count=\"2\"><param name=\"TIME\" type=\"float\"/>"
         "</accessor></technique_common></source></animation></library_animations>"
         "<library_visual_scenes><visual_scene id=\"s\"><node id=\"Eye\" name=\"Eye\"><instance_camera url=\"#Cam\"/>"
         "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
  WorldObject* root = load(path);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->getNumChildren(), 1u);
  // The camera's node is kept as an object in the tree, but with no components at all.
  EXPECT_EQ(root->getChild(0)->getNumComponents(), 0u);
}

// The mesh loader beside it.

TEST_F(ColladaLoaderTest, TheMeshLoaderOfAWorldThatDrawsNothingLoadsNothingAndSaysNothing) {
  const std::string path = m_folder + "Media/Ships/SM_SmShip01.mesh";
  std::filesystem::create_directories(m_folder + "Media/Ships");
  // The file exists but is not a mesh. A loader that tried to read it would have something to
  // complain about, so an unchanged log shows that it gave up before that point.
  std::ofstream(path) << "not read";
  ContentLoader* meshes = m_world->getContentManager()->getContentLoader(ContentManager::LOADER_ID_OGRE_MESH);
  ASSERT_NE(meshes, nullptr);
  const std::string before = m_log->text();
  EXPECT_EQ(meshes->load("SpaceDock:Background:", path.c_str()), nullptr);
  EXPECT_EQ(m_log->text(), before);
}

// Bad input.

TEST_F(ColladaLoaderTest, DocumentsThatCannotBeReadLogTheFailureAndLoadNothing) {
  // A document that would load if left whole. Cutting it in half makes the truncated case fail
  // because of the cut and not because of some other mistake in it.
  const std::string good = withEffect("phong", Doc::colour("diffuse", 1, 0, 0)).str();
  struct Case {
    const char* what;
    std::string contents;  // none: the file is not written
  } cases[] = {
      {"missing", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"not XML", "this is not a COLLADA document { ]]"},
      {"empty", " "},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // The case's label is also the file name, so each failure message contains a path of its own
    // and cannot be mistaken for that of an earlier case.
    const std::string path = m_folder + "Media/Cursors/" + each.what + ".dae";
    // An empty string means that no file is written, which is why the "empty" case holds a single
    // space instead of nothing.
    if (!each.contents.empty()) std::ofstream(path) << each.contents;
    EXPECT_EQ(m_loader->load("Broken", path.c_str()), nullptr);
    EXPECT_TRUE(m_log->contains("ColladaLoader. Loading Broken from " + path + " failed.  Check file format."))
        << m_log->text();
  }
  EXPECT_EQ(m_world->getNumWorldObjects(), 0u);
}

TEST_F(ColladaLoaderTest, AContentHandedBackLeavesTheRootWithTheCallersReference) {
  // Uses the loader directly, since the fixture's load() would already have handed the content
  // back and the count could not be checked in between. The temporary path lives until the end of
  // the statement, so the pointer is valid throughout the call.
  Content* content = m_loader->load("Held", write(withEffect("lambert", Doc::colour("diffuse", 1, 1, 1))).c_str());
  ASSERT_NE(content, nullptr);
  WorldObject* root = content->getWorldObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getReferenceCount(), 1) << "the content holds the only reference";
  // The count goes to 2 here and back to 1 when the content is unloaded. The reference left is the
  // test's own; the root is not in m_roots, so TearDown will not release it and the last line has
  // to.
  root->addReference();
  m_loader->unload(content);
  EXPECT_EQ(root->getReferenceCount(), 1);
  m_world->addWorldObject(root);
  // A count of 1 also shows that loading by itself does not put the root in the world; the caller
  // decides when to add it.
  EXPECT_EQ(m_world->getNumWorldObjects(), 1u);
  m_world->removeWorldObject(root);
  root->removeReference();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
