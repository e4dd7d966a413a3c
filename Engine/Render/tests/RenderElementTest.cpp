// RenderElementTest - the render elements over the back end that draws nothing: defaults, tables, printed names,
// update bits and dumps; test thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Matrix4;
using common::Vector4;
using testing::LogCapture;

/// An element whose pending update bits a test can read.
template <class Element>
class Probe : public Element {
 public:
  using Element::Element;
  using Element::getUpdateFlags;
};

/// A world in explicit mode: the default render manager of every element made here.
class RenderElementTest : public ::testing::Test {
 protected:
  // Runs before each test on a fresh fixture object, so no test sees elements or update bits left
  // behind by another.
  void SetUp() override {
    m_world = std::make_unique<WorldManager>("RenderElementTest", Renderer::RENDER_IMPL_NULL, false,
                                             AudioManager::IMPLEMENTATION_NONE);
  }
  // Borrowed pointer: the world owns its render manager, so the result may be used only while
  // m_world is alive.
  RenderManager* manager() const { return m_world->getRenderManager(); }

  // Destroyed with the fixture, after the test body has returned. The Ref locals of a test
  // therefore let go of their elements while the world and its render manager still exist.
  std::unique_ptr<WorldManager> m_world;
};

// Texture data.

TEST_F(RenderElementTest, FormatByteSizesFollowTheTable) {
  // Indexed by the enumeration value, so the order of the numbers is the order of the formats:
  // format 14 takes 3 bytes, format 29 takes 1. The array size comes from the enumeration. A
  // format added at the end without a number here reads 0 and fails the loop as soon as its real
  // size differs, while removing one makes the list too long to compile.
  const unsigned expected[TextureData::NUM_TEXTURE_FORMATS] = {0, 1, 1, 2, 2, 1, 1, 1,  2,  2, 2, 1, 2, 2, 3,
                                                               3, 4, 4, 4, 4, 4, 4, 3,  3,  4, 4, 4, 4, 0, 1,
                                                               1, 1, 1, 2, 6, 8, 4, 12, 16, 4, 8, 0, 8, 4, 6};
  // The format number goes into the failure message because a mismatch between two small byte
  // counts would not tell which row is wrong.
  for (int format = 0; format < TextureData::NUM_TEXTURE_FORMATS; ++format)
    EXPECT_EQ(TextureData::getNumBytes(static_cast<TextureData::TextureFormat>(format)), expected[format])
        << "format " << format;
  // The count value lies one past the last row of the table. It and the NONE value must both give
  // 0, so a caller can ask about them without checking first.
  EXPECT_EQ(TextureData::getNumBytes(TextureData::NUM_TEXTURE_FORMATS), 0u);
  EXPECT_EQ(TextureData::getNumBytes(TextureData::TEXTURE_FORMAT_NONE), 0u);
}

// Checks the level size as pixels times bytes per pixel, with half a byte per pixel as the special
// case, then sends a buffer of exactly that size through setImageData and back.
TEST_F(RenderElementTest, LevelSizesIncludeTheHalfBytePixelLayout) {
  struct Case {
    TextureData::TextureFormat format;
    unsigned width, height, depth, bytes;
  };
  // Worked sizes: 256 * 128 * 4 = 131072; 256 * 256 / 2 = 32768 for DXT1; 4 * 4 * 2 = 32; 2 * 2 *
  // 3 pixels of 12 bytes = 144. The unknown format also counts half a byte per pixel, and its 9
  // pixels give 4, the half being rounded down.
  const Case cases[] = {
      {TextureData::TEXTURE_FORMAT_BYTE_RGBA, 256, 128, 1, 131072},
      {TextureData::TEXTURE_FORMAT_DXT1, 256, 256, 1, 32768},
      {TextureData::TEXTURE_FORMAT_BYTE_LA, 4, 4, 1, 32},
      {TextureData::TEXTURE_FORMAT_FLOAT32_RGB, 2, 2, 3, 144},
      {TextureData::TEXTURE_FORMAT_UNKNOWN, 3, 3, 1, 4},
  };
  for (const Case& each : cases) {
    Ref<TextureData> data(manager()->createTextureData("Levels", TextureData::TEXTURE_USAGE_STATIC));
    // Size and format must be in place before the pixels are handed over: setImageData receives
    // only a pointer and a level, so the number of bytes to copy has to follow from these values.
    data->setImageWidth(each.width);
    data->setImageHeight(each.height);
    data->setImageDepth(each.depth);
    data->setImageFormat(each.format);
    EXPECT_EQ(data->getLevelSize(), each.bytes) << "format " << each.format;
    // The buffer must hold at least getLevelSize() bytes, or the copy would read past its end. The
    // nonzero fill tells copied bytes apart from memory that was merely cleared.
    std::vector<unsigned char> pixels(each.bytes, 0x5A);
    data->setImageData(pixels.data(), 0);
    EXPECT_EQ(data->getImageDataSize(0), each.bytes);
    // Builds a vector from the stored range so that every byte is compared, not just the pointer
    // or the first element.
    EXPECT_EQ(std::vector<unsigned char>(data->getImageData(0), data->getImageData(0) + each.bytes), pixels);
  }
}

TEST_F(RenderElementTest, NewTextureDataAndItsLevels) {
  // Made with new instead of through the manager, because the factory returns a plain TextureData
  // and the update bits are read through Probe.
  Ref<Probe<TextureData>> data(new Probe<TextureData>("Data", TextureData::TEXTURE_USAGE_DYNAMIC));
  EXPECT_EQ(data->getNumberMipmaps(), 1u);
  EXPECT_FALSE(data->isHardwareMipmaps());
  EXPECT_EQ(data->getTextureUsage(), TextureData::TEXTURE_USAGE_DYNAMIC);
  // Depth starts at 1 while width and height start at 0, so a flat image needs only two size
  // setters. The 2 by 2 image below never sets a depth and still has 4 bytes of pixels.
  EXPECT_EQ(std::make_tuple(data->getImageWidth(), data->getImageHeight(), data->getImageDepth()),
            std::make_tuple(0u, 0u, 1u));
  EXPECT_EQ(data->getImageFormat(), TextureData::TEXTURE_FORMAT_UNKNOWN);
  // Asking for a level that was never filled gives null, even while the mipmap count already reads
  // 1.
  EXPECT_EQ(data->getImageData(0), nullptr);
  EXPECT_TRUE(data->getUpdateFlags().none()) << "a new texture data raises no bit";

  data->setImageWidth(2);
  data->setImageHeight(2);
  data->setImageFormat(TextureData::TEXTURE_FORMAT_L8);
  // The hardware size equals the source size here, after width, height and format have all been
  // set. With width and height alone it stays 0, as the expected text in TextureDataPrintLines
  // shows.
  EXPECT_EQ(std::make_tuple(data->getHardwareImageWidth(), data->getHardwareImageHeight(),
                            data->getHardwareImageDepth(), data->getHardwareImageFormat()),
            std::make_tuple(2u, 2u, 1u, TextureData::TEXTURE_FORMAT_L8));
  const unsigned char pixels[] = {1, 2, 3, 4};
  // Starts at level 2 on purpose: the levels below it must exist as empty entries that read null.
  // The level does not shrink the copy, since 2 * 2 pixels of one byte give 4 bytes here too, and
  // index 3 is the last of them.
  data->setImageData(pixels, 2);
  EXPECT_EQ(data->getImageData(0), nullptr);
  EXPECT_EQ(data->getImageData(1), nullptr);
  // Has to be an ASSERT, because the next check dereferences the pointer and a null would crash
  // the whole test program.
  ASSERT_NE(data->getImageData(2), nullptr);
  EXPECT_EQ(data->getImageData(2)[3], 4);
  EXPECT_NE(data->getImageData(2), pixels) << "the pixels are copied";
  // Called last, right before the bits are read, so the exact comparison also covers that this
  // setter leaves them alone.
  data->setHardwareMipmaps(true);
  // Bits 1, 2, 4 and 5 are expected, that is 2 + 4 + 16 + 32 = 54. Comparing the whole value
  // instead of single bits also fails when an extra bit is raised.
  EXPECT_EQ(data->getUpdateFlags().to_ullong(), 0b110110ull)
      << "width, height, format, data; no bit for hardware mipmaps";
}

TEST_F(RenderElementTest, TextureDataPrintLines) {
  Ref<TextureData> data(manager()->createTextureData("Data", TextureData::TEXTURE_USAGE_STATIC));
  data->setImageWidth(64);
  data->setImageHeight(32);
  // Capturing starts after the setters, so the text holds nothing but what print writes.
  LogCapture log;
  data->print();
  // Field lines stand eight columns to the right of the heading, 24 against 16. The indentation
  // belongs to the kind of element and not to its parent: this texture data is printed on its own
  // and still starts at column 16.
  const std::string line(24, ' ');
  // No format was set, so the hardware width and height still print 0 although the source size is
  // 64 by 32.
  EXPECT_EQ(log.text(), std::string(16, ' ') + "TextureData:\n" + line + "numMipMaps: 1\n" + line +
                            "hardwareMipMaps: false\n" + line + "sourceImageWidth: 64\n" + line +
                            "sourceImageHeight: 32\n" + line + "sourceImageDepth: 1\n" + line +
                            "hardwareImageWidth: 0\n" + line + "hardwareImageHeight: 0\n" + line +
                            "hardwareImageDepth: 1\n");
}

// Texture states.

TEST_F(RenderElementTest, NewTextureStateDefaults) {
  // No setter runs in this test, so each value read below is what construction left behind.
  Ref<TextureState> state(manager()->createTextureState("State", TextureState::TEXTURE_TYPE_2D));
  EXPECT_EQ(state->getTextureType(), TextureState::TEXTURE_TYPE_2D);
  EXPECT_EQ(state->getShaderBinding(), TextureState::SHADER_BINDING_PIXEL);
  EXPECT_EQ(state->getCoordinateIndex(), 0u);
  EXPECT_EQ(state->getTransform(), Matrix4::IDENTITY);
  EXPECT_EQ(state->getAddressMode(), TextureState::ADDRESS_MODE_WRAP);
  EXPECT_EQ(state->getBorderColor(), Vector4(0, 0, 0, 1));
  EXPECT_EQ(state->getMagFilter(), TextureState::FILTER_MODE_LINEAR);
  EXPECT_EQ(state->getMinFilter(), TextureState::FILTER_MODE_LINEAR);
  // The mip filter has a default of its own: it is POINT while the minifying and magnifying
  // filters are LINEAR, so the three cannot share one initial value.
  EXPECT_EQ(state->getMipFilter(), TextureState::FILTER_MODE_POINT);
  EXPECT_EQ(state->getAnisotropy(), 1u);
  EXPECT_EQ(state->getMipmapBias(), 0.0f);
  EXPECT_EQ(state->getBlendMode(), TextureState::BLEND_MODE_MODULATE);
  EXPECT_EQ(state->getNumTextureDatas(), 0u);
}

TEST_F(RenderElementTest, TextureStateNamesAndPrintLines) {
  // Listed in enumeration order, because the loop uses the value as the index. The lookup is
  // unchecked, so the list needs an entry for each value below NUM_TEXTURE_TYPES.
  const std::vector<std::string> types = {"TEXTURE_TYPE_1D", "TEXTURE_TYPE_2D", "TEXTURE_TYPE_3D",
                                          "TEXTURE_TYPE_CUBE_MAP", "TEXTURE_TYPE_UNKNOWN"};
  for (int i = 0; i < TextureState::NUM_TEXTURE_TYPES; ++i)
    EXPECT_EQ(TextureState::getTextureTypeName(static_cast<TextureState::TextureType>(i)), types[i]);
  // EXPECT_STREQ compares the characters. EXPECT_EQ on two C strings would compare their addresses
  // and depend on how literals are merged.
  EXPECT_STREQ(TextureState::getShaderBindingName(TextureState::SHADER_BINDING_GEOMETRY), "SHADER_BINDING_GEOMETRY");
  EXPECT_STREQ(TextureState::getAddressModeName(TextureState::ADDRESS_MODE_BORDER), "ADDRESS_MODE_BORDER");
  EXPECT_STREQ(TextureState::getFilterModeName(TextureState::FILTER_MODE_ANISOTROPIC), "FILTER_MODE_ANISOTROPIC");
  EXPECT_STREQ(TextureState::getBlendModeName(TextureState::BLEND_MODE_ALPHA_BLEND), "BLEND_MODE_ALPHA_BLEND");

  Ref<TextureState> state(manager()->createTextureState("State", TextureState::TEXTURE_TYPE_CUBE_MAP));
  Ref<TextureData> data(manager()->createTextureData("Data", TextureData::TEXTURE_USAGE_STATIC));
  // These three values differ from the defaults, which shows that print reads the state. 0.5, 0.25
  // and -0.5 are exact in binary, so their printed text is short and stable.
  state->setMinFilter(TextureState::FILTER_MODE_NONE);
  state->setBorderColor(1.0f, 0.5f, 0.25f, 1.0f);
  state->setMipmapBias(-0.5f);
  // The second argument is the position in the list. A position far beyond the end is accepted,
  // and in an empty list the entry lands at index 0.
  state->addTextureData(data.get(), 0xFFFFFFFF);
  LogCapture log;
  state->print();
  // A texture state is indented two columns less than the texture data it holds: heading at 14 and
  // fields at 22, against 16 and 24.
  const std::string line(22, ' ');
  std::string expected = std::string(14, ' ') + "TextureState:\n" + line + "type: TEXTURE_TYPE_CUBE_MAP\n" + line +
                         "shaderBinding: SHADER_BINDING_PIXEL\n" + line + "coordinateIndex: 0\n" + line +
                         "addressMode: ADDRESS_MODE_WRAP\n" + line + "borderColor: (1, 0.5, 0.25, 1)\n" + line +
                         "minFilter: FILTER_MODE_NONE\n" + line + "magFilter: FILTER_MODE_LINEAR\n" + line +
                         "mipFilter: FILTER_MODE_POINT\n" + line + "anisotropy: 1\n" + line + "mipmapBias: -0.5\n" +
                         line + "blendMode: BLEND_MODE_MODULATE\n" + std::string(16, ' ') + "TextureData:\n";
  // Only the beginning is compared: it ends with the heading of the child, which proves that print
  // goes down into the texture data. The child's own lines are the matter of
  // TextureDataPrintLines.
  EXPECT_EQ(log.text().substr(0, expected.size()), expected);
}

// Follows the reference counts and the list order while two texture datas are added and one is
// removed, then reads the bits both actions left.
TEST_F(RenderElementTest, TextureStateHoldsItsDataAndRaisesItsBits) {
  Ref<Probe<TextureState>> state(new Probe<TextureState>("State", TextureState::TEXTURE_TYPE_2D));
  Ref<TextureData> first(manager()->createTextureData("First", TextureData::TEXTURE_USAGE_STATIC));
  Ref<TextureData> second(manager()->createTextureData("Second", TextureData::TEXTURE_USAGE_STATIC));
  state->addTextureData(first.get(), 0xFFFFFFFF);
  state->addTextureData(second.get(), 0);
  EXPECT_EQ(state->getTextureData(0), second.get()) << "inserted at index 0";
  // An added texture data is referenced twice by the state, so removal has to release both. The
  // check on the second one below sees its count fall back to 1, the reference of this test.
  EXPECT_EQ(first->getReferenceCount(), 3) << "the caller, the list and the child list";
  // Removes by index. Index 0 is the second texture data at this point, because it was inserted in
  // front of the first.
  state->removeTextureData(0);
  EXPECT_EQ(state->getNumTextureDatas(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 1);
  // Bits pile up: the one for adding is still raised after the removal, since no frame runs in
  // between to handle the pending changes.
  EXPECT_TRUE(state->getUpdateFlags()[TextureState::TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_ADDED]);
  EXPECT_TRUE(state->getUpdateFlags()[TextureState::TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_REMOVED]);
}

// Programs and shaders.

TEST_F(RenderElementTest, ShaderSourceAndEntryPoint) {
  Ref<Probe<Shader>> shader(new Probe<Shader>("Shader", Shader::SHADER_TYPE_FRAGMENT));
  EXPECT_EQ(shader->getSource(), nullptr);
  EXPECT_EQ(shader->getEntryPointName(), nullptr);
  // The wanted source is the first 14 characters, up to the closing brace. The text after it shows
  // that the shader honours the length it is given and does not copy up to the terminator.
  const char text[] = "void main() {}TRAILING";
  shader->setSource(text, 14, nullptr);
  // Comparing as a C string works only if the shader ends its copy with a terminator of its own,
  // as the passed text has none after character 14. The reported length does not count that
  // terminator.
  EXPECT_STREQ(shader->getSource(), "void main() {}");
  EXPECT_EQ(shader->getSourceLength(), 14u);
  // Source and entry point are updated independently: this call changes only the name. The length
  // of 0 is ignored together with the null source, which is why the printed length below is still
  // 14.
  shader->setSource(nullptr, 0, "main");
  EXPECT_STREQ(shader->getSource(), "void main() {}") << "a null source keeps the old one";
  EXPECT_STREQ(shader->getEntryPointName(), "main");
  EXPECT_TRUE(shader->getUpdateFlags()[Shader::SHADER_UPDATE_FLAG_SOURCE]);
  // The type given at construction raises no bit, so a raised type bit would have to come from
  // somewhere else.
  EXPECT_FALSE(shader->getUpdateFlags()[Shader::SHADER_UPDATE_FLAG_TYPE]);

  LogCapture log;
  shader->print();
  const std::string line(24, ' ');
  // The dump gives the length of the source and not its text.
  EXPECT_EQ(log.text(), std::string(16, ' ') + "Shader:\n" + line + "type: SHADER_TYPE_FRAGMENT\n" + line +
                            "sourceLength: 14\n" + line + "entryPointName: main\n");
}

TEST_F(RenderElementTest, EnumerationNamesOfProgramsAndShaders) {
  EXPECT_STREQ(Shader::getShaderTypeName(Shader::SHADER_TYPE_VERTEX), "SHADER_TYPE_VERTEX");
  EXPECT_STREQ(Shader::getShaderTypeName(Shader::SHADER_TYPE_GEOMETRY), "SHADER_TYPE_GEOMETRY");
  // The count value has a printed name of its own here, unlike the render pass enumerations, where
  // the value after the last name gives an empty string.
  EXPECT_STREQ(Shader::getShaderTypeName(Shader::NUM_SHADER_TYPES), "NUM_SHADER_TYPES");
  EXPECT_STREQ(Shader::getShaderTypeName(Shader::SHADER_TYPE_UNKNOWN), "SHADER_TYPE_UNKNOWN");
  EXPECT_STREQ(Program::getShadingLanguageName(Program::SHADING_LANGUAGE_CG), "SHADING_LANGUAGE_CG");
  EXPECT_STREQ(Program::getShadingLanguageName(Program::NUM_SHADING_LANGUAGES), "NUM_SHADING_LANGUAGES");
  EXPECT_STREQ(Program::getShadingLanguageName(Program::SHADING_LANGUAGE_NONE), "SHADING_LANGUAGE_NONE");
}

// Covers the lookup of uniforms by text, what a getter does with a name it does not know, which
// differs by value type, and the copying of names handed in as C strings.
TEST_F(RenderElementTest, ProgramUniformsAreKeyedByTheirText) {
  Ref<Probe<Program>> program(new Probe<Program>("Program", Program::SHADING_LANGUAGE_GLSL));
  EXPECT_EQ(program->getDefaultUniformName(Program::DEFAULT_UNIFORM_LIGHT_COUNT), nullptr);
  // An attribute that was never given an index reads 0, so a caller cannot tell it from one that
  // was set to 0.
  EXPECT_EQ(program->getAttributeIndex("position"), 0);
  std::string name = "tint";
  program->setUniform(name.c_str(), Vector4(1, 0, 0, 1));
  // Same characters in a different buffer. If names were compared by pointer, this would create a
  // second uniform and "tint" would not reliably read the new value.
  std::string sameText = "tint";
  program->setUniform(sameText.c_str(), Vector4(0, 1, 0, 1));
  name = "changed";  // the program keeps its own copy
  Vector4 tint;
  program->getUniform("tint", tint);
  EXPECT_EQ(tint, Vector4(0, 1, 0, 1));
  // The nines are a marker: for an unknown name the vector getter must leave the output as it was,
  // so a caller can put its fallback value there beforehand.
  Vector4 untouched(9, 9, 9, 9);
  program->getUniform("changed", untouched);
  EXPECT_EQ(untouched, Vector4(9, 9, 9, 9));

  // Integers behave differently from vectors: the 7 is overwritten with 0 although "sampler" was
  // never set, so a fallback put into the variable is lost.
  int unit = 7;
  program->getUniform("sampler", unit);
  EXPECT_EQ(unit, 0) << "an integer never set reads 0";
  program->setUniform("sampler", 3);
  program->getUniform("sampler", unit);
  EXPECT_EQ(unit, 3);

  std::string defaultName = "worldViewProj";
  program->setDefaultUniformName(Program::DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX, defaultName.c_str());
  // Changing the caller's string afterwards must not reach the program, which would happen if it
  // had kept the pointer.
  defaultName = "other";
  EXPECT_STREQ(program->getDefaultUniformName(Program::DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX), "worldViewProj");
  program->setAttributeIndex("normal", 2);
  EXPECT_EQ(program->getAttributeIndex("normal"), 2);
  // The value 7 stands for bits 0 to 2. Uniforms, default uniform names and attribute indices were
  // all set above, and the reads in between add no further bit.
  EXPECT_EQ(program->getUpdateFlags().to_ullong(), 0b111ull);
}

TEST_F(RenderElementTest, MatrixUniformKeepsTheUpperThreeRows) {
  Ref<Program> program(manager()->createProgram("Program", Program::SHADING_LANGUAGE_GLSL));
  // Sixteen different numbers with a last row other than 0, 0, 0, 1, so that a dropped row or a
  // transposed copy cannot go unnoticed.
  const Matrix4 projective(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  program->setUniform("transform", projective);
  // The negative last row is a marker. The getter writes twelve numbers and leaves the fourth row
  // alone, so a caller must fill that row itself before reading, for example by starting from the
  // identity.
  Matrix4 read(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -2, -3, -4);
  program->getUniform("transform", read);
  EXPECT_EQ(read, Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -2, -3, -4));
}

TEST_F(RenderElementTest, ProgramHoldsItsShadersAndPrintsThem) {
  Ref<Program> program(manager()->createProgram("Program", Program::SHADING_LANGUAGE_HLSL));
  Ref<Shader> vertex(manager()->createShader("Vertex", Shader::SHADER_TYPE_VERTEX));
  // Both shaders go into the same slot, one after the other, to show that setShader replaces and
  // does not add.
  Ref<Shader> replaced(manager()->createShader("Replaced", Shader::SHADER_TYPE_VERTEX));
  program->setShader(Shader::SHADER_TYPE_VERTEX, replaced.get());
  program->setShader(Shader::SHADER_TYPE_VERTEX, vertex.get());
  EXPECT_EQ(replaced->getReferenceCount(), 1) << "the replaced shader is released";
  EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_VERTEX), vertex.get());
  // A slot that was never filled reads null.
  EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_FRAGMENT), nullptr);
  LogCapture log;
  program->print();
  // The full text is compared, so a second "Shader:" block from the replaced shader would fail.
  // The null entry point prints as empty text, which leaves a space after the colon.
  EXPECT_EQ(log.text(), std::string(14, ' ') + "Program:\n" + std::string(22, ' ') +
                            "shadingLanguage: SHADING_LANGUAGE_HLSL\n" + std::string(16, ' ') + "Shader:\n" +
                            std::string(24, ' ') + "type: SHADER_TYPE_VERTEX\n" + std::string(24, ' ') +
                            "sourceLength: 0\n" + std::string(24, ' ') + "entryPointName: \n");
}

// Render passes and appearances.

TEST_F(RenderElementTest, NewRenderPassDefaults) {
  // As a Probe, the new pass can also show its pending bits, which the last check reads after all
  // the getters have run.
  Ref<Probe<RenderPass>> pass(new Probe<RenderPass>("Pass"));
  EXPECT_EQ(pass->getEmissiveColor(), Vector4(0, 0, 0, 1));
  EXPECT_EQ(pass->getReflectiveColor(), Vector4(0, 0, 0, 1));
  EXPECT_EQ(pass->getAmbientColor(), Vector4(1, 1, 1, 1));
  EXPECT_EQ(pass->getDiffuseColor(), Vector4(1, 1, 1, 1));
  EXPECT_EQ(pass->getSpecularColor(), Vector4(0, 0, 0, 1));
  EXPECT_EQ(pass->getShininess(), 0.0f);
  EXPECT_EQ(pass->getColorMaterial(), RenderPass::COLOR_MATERIAL_NONE);
  EXPECT_EQ(pass->getPointSize(), 1.0f);
  EXPECT_FALSE(pass->isPointAttenuationEnabled());
  // With a constant term of 1 and the other two at 0 the attenuation does not depend on distance,
  // so enabling it without further settings changes no point size.
  EXPECT_EQ(std::make_tuple(pass->getConstantPointAttenuation(), pass->getLinearPointAttenuation(),
                            pass->getQuadraticPointAttenuation()),
            std::make_tuple(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(pass->getNumTextureStates(), 0u);
  // One times the source plus zero times the destination: a new pass overwrites what is already in
  // the buffer, and transparency has to be asked for.
  EXPECT_EQ(pass->getSourceBlendFactor(), RenderPass::BLEND_FACTOR_ONE);
  EXPECT_EQ(pass->getDestBlendFactor(), RenderPass::BLEND_FACTOR_ZERO);
  EXPECT_EQ(pass->getBlendOperation(), RenderPass::BLEND_OPERATION_ADD);
  EXPECT_TRUE(pass->isDepthCheckEnabled());
  EXPECT_TRUE(pass->isDepthWriteEnabled());
  // LESS_EQUAL lets a fragment through whose depth equals the stored one, so a further pass over
  // the same geometry is not rejected.
  EXPECT_EQ(pass->getDepthFunction(), RenderPass::COMPARE_FUNCTION_LESS_EQUAL);
  EXPECT_TRUE(pass->isColorWriteEnabled());
  EXPECT_EQ(pass->getCullMode(), RenderPass::CULL_MODE_CLOCKWISE);
  EXPECT_TRUE(pass->isLightingEnabled());
  EXPECT_EQ(pass->getShadeModel(), RenderPass::SHADE_MODEL_GOURAUD);
  EXPECT_EQ(pass->getPolygonMode(), RenderPass::POLYGON_MODE_SOLID);
  EXPECT_EQ(pass->getFogMode(), RenderPass::FOG_MODE_NONE);
  EXPECT_EQ(pass->getFogColor(), Vector4(1, 1, 1, 1));
  // Exact comparison is fine for 0.001f because both sides are the same float constant and no
  // arithmetic has touched it.
  EXPECT_EQ(std::make_tuple(pass->getFogStart(), pass->getFogEnd(), pass->getFogDensity()),
            std::make_tuple(0.0f, 1.0f, 0.001f));
  EXPECT_EQ(pass->getConstantDepthBias(), 0.0f);
  EXPECT_EQ(pass->getSlopeScaleDepthBias(), 0.0f);
  // Every alpha value passes, so the reference value of 0 has no effect until another function is
  // chosen.
  EXPECT_EQ(pass->getAlphaFunction(), RenderPass::COMPARE_FUNCTION_ALWAYS_PASS);
  EXPECT_EQ(pass->getAlphaValue(), 0);
  EXPECT_FALSE(pass->isAlphaToCoverageEnabled());
  EXPECT_FALSE(pass->isNormalizeEnabled());
  EXPECT_EQ(pass->getProgram(), nullptr);
  EXPECT_TRUE(pass->getUpdateFlags().none()) << "a new render pass raises no bit";
}

TEST_F(RenderElementTest, EverySetterRaisesItsOwnBit) {
  using Setter = std::function<void(RenderPass&)>;
  // Pairs each setter with the number of the bit it must raise; numbers 12 and 13 have no row.
  // Many rows pass the default value, such as a shininess of 0 or a null program, so a setter must
  // raise its bit even when nothing changes. The colours alternate between the four-float and the
  // vector form.
  const std::vector<std::pair<int, Setter>> setters = {
      {0, [](RenderPass& p) { p.setEmissiveColor(0, 0, 0, 1); }},
      {1, [](RenderPass& p) { p.setReflectiveColor(Vector4()); }},
      {2, [](RenderPass& p) { p.setAmbientColor(1, 1, 1, 1); }},
      {3, [](RenderPass& p) { p.setDiffuseColor(Vector4(1, 1, 1, 1)); }},
      {4, [](RenderPass& p) { p.setSpecularColor(0, 0, 0, 1); }},
      {5, [](RenderPass& p) { p.setShininess(0); }},
      {6, [](RenderPass& p) { p.setColorMaterial(RenderPass::COLOR_MATERIAL_DIFFUSE); }},
      {7, [](RenderPass& p) { p.setPointSize(1); }},
      {8, [](RenderPass& p) { p.setPointAttenuationEnabled(true); }},
      {9, [](RenderPass& p) { p.setConstantPointAttenuation(1); }},
      {10, [](RenderPass& p) { p.setLinearPointAttenuation(0); }},
      {11, [](RenderPass& p) { p.setQuadraticPointAttenuation(0); }},
      {14, [](RenderPass& p) { p.setSourceBlendFactor(RenderPass::BLEND_FACTOR_ONE); }},
      {15, [](RenderPass& p) { p.setDestBlendFactor(RenderPass::BLEND_FACTOR_ZERO); }},
      {16, [](RenderPass& p) { p.setBlendOperation(RenderPass::BLEND_OPERATION_MAX); }},
      {17, [](RenderPass& p) { p.setDepthCheckEnabled(true); }},
      {18, [](RenderPass& p) { p.setDepthWriteEnabled(true); }},
      {19, [](RenderPass& p) { p.setDepthFunction(RenderPass::COMPARE_FUNCTION_LESS); }},
      {20, [](RenderPass& p) { p.setColorWriteEnabled(true); }},
      {21, [](RenderPass& p) { p.setCullMode(RenderPass::CULL_MODE_NONE); }},
      {22, [](RenderPass& p) { p.setLightingEnabled(false); }},
      {23, [](RenderPass& p) { p.setShadeModel(RenderPass::SHADE_MODEL_FLAT); }},
      {24, [](RenderPass& p) { p.setPolygonMode(RenderPass::POLYGON_MODE_LINES); }},
      {25, [](RenderPass& p) { p.setFogMode(RenderPass::FOG_MODE_EXP); }},
      {26, [](RenderPass& p) { p.setFogColor(1, 1, 1, 1); }},
      {27, [](RenderPass& p) { p.setFogStart(0); }},
      {28, [](RenderPass& p) { p.setFogEnd(1); }},
      {29, [](RenderPass& p) { p.setFogDensity(0.5f); }},
      {30, [](RenderPass& p) { p.setConstantDepthBias(1); }},
      {31, [](RenderPass& p) { p.setSlopeScaleDepthBias(1); }},
      {32, [](RenderPass& p) { p.setAlphaFunction(RenderPass::COMPARE_FUNCTION_GREATER); }},
      {33, [](RenderPass& p) { p.setAlphaValue(128); }},
      {34, [](RenderPass& p) { p.setAlphaToCoverageEnabled(true); }},
      {35, [](RenderPass& p) { p.setNormalizeEnabled(true); }},
      {36, [](RenderPass& p) { p.setProgram(nullptr); }},
  };
  for (const auto& setter : setters) {
    // A new pass for each row, because bits pile up and an earlier setter would otherwise hide a
    // missing bit or look like an extra one.
    Ref<Probe<RenderPass>> pass(new Probe<RenderPass>("Pass"));
    setter.second(*pass);
    // Starts with all bits clear, so the comparison demands the one bit and nothing else. The
    // highest row is 36, which means the flag set must hold at least 37 bits.
    ComponentElement::UpdateFlags expected;
    expected.set(setter.first);
    EXPECT_EQ(pass->getUpdateFlags(), expected) << "bit " << setter.first;
  }
}

TEST_F(RenderElementTest, FourFloatAndVectorColoursAgree) {
  Ref<Probe<RenderPass>> byFloats(new Probe<RenderPass>("Floats"));
  Ref<Probe<RenderPass>> byVector(new Probe<RenderPass>("Vector"));
  // Four different values, so that swapped channels show up.
  byFloats->setDiffuseColor(0.1f, 0.2f, 0.3f, 0.4f);
  byVector->setDiffuseColor(Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(byFloats->getDiffuseColor(), byVector->getDiffuseColor());
  // Compares with the literal colour as well, since two setters that mix up the channels in the
  // same way would still agree with each other.
  EXPECT_EQ(byFloats->getDiffuseColor(), Vector4(0.1f, 0.2f, 0.3f, 0.4f)) << "red, green, blue, alpha";
  EXPECT_EQ(byFloats->getUpdateFlags(), byVector->getUpdateFlags());
}

TEST_F(RenderElementTest, RenderPassEnumerationNames) {
  // One plain function pointer type serves all eight enumerations: each lambda captures nothing,
  // so it converts to the pointer, and takes an int that it casts to its own enumeration.
  struct Case {
    const char* (*name)(int);
    std::vector<std::string> names;
  };
  // Each list follows its enumeration from value 0 upwards without gaps, because the position in
  // the list is the value passed to the name function.
  const std::vector<Case> cases = {
      {[](int v) { return RenderPass::getColorMaterialName(static_cast<RenderPass::ColorMaterial>(v)); },
       {"COLOR_MATERIAL_NONE", "COLOR_MATERIAL_AMBIENT", "COLOR_MATERIAL_DIFFUSE", "COLOR_MATERIAL_SPECULAR",
        "COLOR_MATERIAL_EMMISIVE"}},
      {[](int v) { return RenderPass::getBlendFactorName(static_cast<RenderPass::BlendFactor>(v)); },
       {"BLEND_FACTOR_ONE", "BLEND_FACTOR_ZERO", "BLEND_FACTOR_DEST_COLOR", "BLEND_FACTOR_SOURCE_COLOR",
        "BLEND_FACTOR_ONE_MINUS_DEST_COLOR", "BLEND_FACTOR_ONE_MINUS_SOURCE_COLOR", "BLEND_FACTOR_DEST_ALPHA",
        "BLEND_FACTOR_SOURCE_ALPHA", "BLEND_FACTOR_ONE_MINUS_DEST_ALPHA", "BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA"}},
      {[](int v) { return RenderPass::getBlendOperationName(static_cast<RenderPass::BlendOperation>(v)); },
       {"BLEND_OPERATION_ADD", "BLEND_OPERATION_SUBTRACT", "BLEND_OPERATION_REVERSE_SUBTRACT", "BLEND_OPERATION_MIN",
        "BLEND_OPERATION_MAX"}},
      {[](int v) { return RenderPass::getCompareFunctionName(static_cast<RenderPass::CompareFunction>(v)); },
       {"COMPARE_FUNCTION_ALWAYS_FAIL", "COMPARE_FUNCTION_ALWAYS_PASS", "COMPARE_FUNCTION_LESS",
        "COMPARE_FUNCTION_LESS_EQUAL", "COMPARE_FUNCTION_EQUAL", "COMPARE_FUNCTION_NOT_EQUAL",
        "COMPARE_FUNCTION_GREATER_EQUAL", "COMPARE_FUNCTION_GREATER"}},
      {[](int v) { return RenderPass::getCullModeName(static_cast<RenderPass::CullMode>(v)); },
       {"CULL_MODE_NONE", "CULL_MODE_CLOCKWISE", "CULL_MODE_COUNTER_CLOCKWISE"}},
      {[](int v) { return RenderPass::getShadeModelName(static_cast<RenderPass::ShadeModel>(v)); },
       {"SHADE_MODEL_FLAT", "SHADE_MODEL_GOURAUD", "SHADE_MODEL_PHONG"}},
      {[](int v) { return RenderPass::getPolygonModeName(static_cast<RenderPass::PolygonMode>(v)); },
       {"POLYGON_MODE_POINTS", "POLYGON_MODE_LINES", "POLYGON_MODE_SOLID"}},
      {[](int v) { return RenderPass::getFogModeName(static_cast<RenderPass::FogMode>(v)); },
       {"FOG_MODE_NONE", "FOG_MODE_EXP", "FOG_MODE_EXP2", "FOG_MODE_LINEAR"}},
  };
  for (const Case& each : cases) {
    for (size_t value = 0; value < each.names.size(); ++value)
      EXPECT_EQ(each.name(static_cast<int>(value)), each.names[value]);
    // The value right after the last name must give an empty string and not null, so the result
    // can be printed unchecked. The first name of the list identifies the enumeration in a failure
    // message.
    EXPECT_STREQ(each.name(static_cast<int>(each.names.size())), "") << each.names[0];
  }
}

TEST_F(RenderElementTest, RenderPassPrintLines) {
  Ref<RenderPass> pass(manager()->createRenderPass("Pass"));
  Ref<TextureState> state(manager()->createTextureState("State", TextureState::TEXTURE_TYPE_2D));
  Ref<Program> program(manager()->createProgram("Program", Program::SHADING_LANGUAGE_GLSL));
  // The reflective colour is set but has no line in the expected text: print leaves it out. The
  // alpha value and the fog mode set next do appear.
  pass->setReflectiveColor(0.5f, 0.5f, 0.5f, 1.0f);
  pass->setAlphaValue(200);
  pass->setFogMode(RenderPass::FOG_MODE_LINEAR);
  // The pass needs one texture state and one program so that the order of the nested dumps can be
  // checked at the end.
  pass->addTextureState(state.get(), 0xFFFFFFFF);
  pass->setProgram(program.get());
  LogCapture log;
  pass->print();
  const std::string l(20, ' ');
  const std::string expected =
      std::string(12, ' ') + "RenderPass:\n" + l + "colorMaterial: COLOR_MATERIAL_NONE\n" + l +
      "emissiveColor: (0, 0, 0, 1)\n" + l + "ambientColor: (1, 1, 1, 1)\n" + l + "diffuseColor: (1, 1, 1, 1)\n" + l +
      "specularColor: (0, 0, 0, 1)\n" + l + "shininess: 0\n" + l + "pointSize: 1\n" + l +
      "isPointAttenuationEnabled: false\n" + l + "constantPointAttenuation: 1\n" + l + "linearPointAttenuation: 0\n" +
      l + "quadraticPointAttenuation: 0\n" + l + "sourceBlendFactor: BLEND_FACTOR_ONE\n" + l +
      "destBlendFactor: BLEND_FACTOR_ZERO\n" + l + "blendOperation: BLEND_OPERATION_ADD\n" + l +
      "isDepthCheckEnabled: true\n" + l + "isDepthWriteEnabled: true\n" + l +
      "depthFunction: COMPARE_FUNCTION_LESS_EQUAL\n" + l + "isColorWriteEnabled: true\n" + l +
      "cullMode: CULL_MODE_CLOCKWISE\n" + l + "isLightingEnabled: true\n" + l + "shadeModel: SHADE_MODEL_GOURAUD\n" +
      l + "polgonMode: POLYGON_MODE_SOLID\n" + l + "fogMode: FOG_MODE_LINEAR\n" + l + "fogColor: (1, 1, 1, 1)\n" + l +
      "fogStart: 0\n" + l + "fogEnd: 1\n" + l + "fogDensity: 0.001\n" + l + "constantDepthBias: 0\n" + l +
      "slopeScaleDepthBias: 0\n" + l + "alphaFunction: COMPARE_FUNCTION_ALWAYS_PASS\n" + l + "alphaValue: 200\n" + l +
      "isAlphaToCoverageEnabled: false\n" + l + "isNormalizeEnabled: false\n";
  const std::string text = log.text();
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // Searches with the indentation included, so only a heading at column 14 can match.
  const size_t stateAt = text.find(std::string(14, ' ') + "TextureState:\n");
  const size_t programAt = text.find(std::string(14, ' ') + "Program:\n");
  // Equality with the length of the expected text means that the texture state starts directly
  // after the last line of the pass, with nothing in between.
  EXPECT_EQ(stateAt, expected.size()) << "the texture states follow the pass";
  // Needed besides the next check: npos is the largest size_t, so a program that was not printed
  // at all would pass the "greater than" comparison.
  EXPECT_NE(programAt, std::string::npos);
  EXPECT_GT(programAt, stateAt) << "the program comes last";
}

TEST_F(RenderElementTest, AppearancePassListAndBits) {
  // Unlike a new texture data or render pass, an appearance has a bit raised from the start, so
  // the values below all include bit 0.
  Ref<Probe<Appearance>> appearance(new Probe<Appearance>("Look"));
  EXPECT_FALSE(appearance->isTransparent());
  EXPECT_EQ(appearance->getUpdateFlags().to_ullong(), 0b1ull) << "bit 0 from the constructor";
  Ref<RenderPass> first(manager()->createRenderPass("First"));
  Ref<RenderPass> second(manager()->createRenderPass("Second"));
  Ref<RenderPass> stranger(manager()->createRenderPass("Stranger"));
  appearance->addRenderPass(first.get(), 0xFFFFFFFF);
  // Position 0 puts the second pass in front of the first.
  appearance->addRenderPass(second.get(), 0);
  EXPECT_EQ(appearance->getRenderPass(0), second.get());
  EXPECT_EQ(appearance->getUpdateFlags().to_ullong(), 0b11ull);
  // A pass that is not in the list must be ignored without releasing a reference, which would
  // destroy an object the caller still holds.
  appearance->removeRenderPass(stranger.get());
  EXPECT_EQ(appearance->getUpdateFlags().to_ullong(), 0b11ull) << "removing a pass not held raises no bit";
  EXPECT_EQ(stranger->getReferenceCount(), 1);
  appearance->removeRenderPass(second.get());
  EXPECT_EQ(appearance->getNumRenderPasses(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 1);
  appearance->setTransparent(true);
  // The two bits beyond 0b11 come from the removal and the transparency change, the only changes
  // since the last check.
  EXPECT_EQ(appearance->getUpdateFlags().to_ullong(), 0b1111ull);

  LogCapture log;
  appearance->print();
  // Outermost level of the dump: heading at column 10, fields at 18, and the remaining pass nested
  // at 12.
  const std::string expected = std::string(10, ' ') + "Appearance:\n" + std::string(18, ' ') + "isTransparent: true\n" +
                               std::string(12, ' ') + "RenderPass:\n";
  EXPECT_EQ(log.text().substr(0, expected.size()), expected);
}

TEST_F(RenderElementTest, NullBackEndFactoriesMakeTheGenericElements) {
  Ref<Appearance> appearance(manager()->createAppearance("A"));
  Ref<TextureData> data(manager()->createTextureData("D", TextureData::TEXTURE_USAGE_RENDER_TARGET));
  Ref<Shader> shader(manager()->createShader("S", Shader::SHADER_TYPE_GEOMETRY));
  // Stops the test on null, because typeid of a dereferenced null pointer throws std::bad_typeid.
  ASSERT_NE(appearance, nullptr);
  // For a polymorphic object typeid gives the exact dynamic type, so a class derived from
  // Appearance would fail here, whereas a dynamic_cast would accept it.
  EXPECT_EQ(typeid(*appearance), typeid(Appearance));
  EXPECT_EQ(typeid(*data), typeid(TextureData));
  EXPECT_EQ(data->getTextureUsage(), TextureData::TEXTURE_USAGE_RENDER_TARGET);
  EXPECT_EQ(shader->getType(), Shader::SHADER_TYPE_GEOMETRY);
  // The factory keeps no reference of its own, so the element goes away as soon as the Ref of the
  // caller does.
  EXPECT_EQ(appearance->getReferenceCount(), 1) << "one reference for the caller";
  EXPECT_EQ(&appearance->getComponentManager(), manager());
}

}  // namespace
}  // namespace engine
}  // namespace orvane
