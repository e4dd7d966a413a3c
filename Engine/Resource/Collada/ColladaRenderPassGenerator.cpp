// ColladaRenderPassGenerator - COLLADA common-profile effects into render passes; the thread of one load.
#include "Engine/Resource/Collada/ColladaRenderPassGenerator.h"

#include <COLLADAFWTexture.h>

#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Resource/Collada/ColladaWriter.h"

namespace orvane {
namespace engine {

namespace {

// Turns the first common profile of one effect into a render pass. generate creates the pass and
// applyCommonProfile fills it slot by slot, adding a texture state for each usable ambient,
// diffuse, specular or emission map and giving that map the next unit number. The units then go to
// createProgram if the pass needs a program. The helpers for texture states read m_prefix and
// m_profile, so both are set before the first slot is handled.
common::Vector4 toVector(const COLLADAFW::Color& color, double alpha) {
  return common::Vector4(static_cast<float>(color.getRed()), static_cast<float>(color.getGreen()),
                         static_cast<float>(color.getBlue()), static_cast<float>(alpha));
}

// Depth writes go off along with the blend factors so that a blended surface does not hide what is
// drawn behind it later. A second call, for a low opacity together with a diffuse map with alpha,
// sets the same values again.
void makeTransparent(RenderPass& pass) {
  pass.setSourceBlendFactor(RenderPass::BLEND_FACTOR_SOURCE_ALPHA);
  pass.setDestBlendFactor(RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA);
  pass.setDepthWriteEnabled(false);
}

}  // namespace

ColladaRenderPassGenerator::ColladaRenderPassGenerator(ColladaWriter* writer, const COLLADAFW::Effect* effect,
                                                       bool useProgram)
    : m_writer(writer), m_effect(effect), m_useProgram(useProgram) {}

// A sampler type outside these four gives UNKNOWN, for which addTextureState makes no state, so
// the slot takes no unit.
TextureState::TextureType ColladaRenderPassGenerator::getTextureType(COLLADAFW::Sampler::SamplerType type) {
  switch (type) {
    case COLLADAFW::Sampler::SAMPLER_TYPE_1D:
      return TextureState::TEXTURE_TYPE_1D;
    case COLLADAFW::Sampler::SAMPLER_TYPE_2D:
      return TextureState::TEXTURE_TYPE_2D;
    case COLLADAFW::Sampler::SAMPLER_TYPE_3D:
      return TextureState::TEXTURE_TYPE_3D;
    case COLLADAFW::Sampler::SAMPLER_TYPE_CUBE:
      return TextureState::TEXTURE_TYPE_CUBE_MAP;
    default:
      return TextureState::TEXTURE_TYPE_UNKNOWN;
  }
}

// The answer decides blending for a diffuse map and the parallax flag for an ambient map. Null and
// unlisted formats count as opaque, so a format absent from the list does not switch blending on.
bool ColladaRenderPassGenerator::textureHasAlpha(const TextureData* data) {
  if (!data) return false;
  switch (data->getImageFormat()) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19:
    case 24:
    case 25:
    case 26:
    case 27:
    case 35:
    case 38:
    case 42:
      return true;
    default:
      return false;
  }
}

RenderPass* ColladaRenderPassGenerator::generate() {
  RenderManager* renderManager = m_writer->getRenderManager();
  if (!renderManager) return nullptr;
  // An effect without a name falls back to its id from the document. Load name "car" and effect
  // "Paint" give "car:Paint:RenderPass" here and "car:Paint:Diffuse:TextureState" in
  // addTextureState.
  const std::string effectName = m_effect->getName().empty() ? m_effect->getOriginalId() : m_effect->getName();
  m_prefix = m_writer->getName() + ":" + effectName;
  RenderPass* pass = renderManager->createRenderPass((m_prefix + ":RenderPass").c_str());
  if (!pass) return nullptr;
  const COLLADAFW::CommonEffectPointerArray& profiles = m_effect->getCommonEffects();
  // Further profiles are ignored, and an effect with none still returns its new pass, without any
  // settings applied.
  if (profiles.getCount() > 0) applyCommonProfile(*pass, *profiles[0]);
  return pass;
}

void ColladaRenderPassGenerator::applyCommonProfile(RenderPass& pass, const COLLADAFW::EffectCommon& profile) {
  m_profile = &profile;
  double opacity = 1.0;
  int ambientUnit = -1, diffuseUnit = -1, specularUnit = -1, emissiveUnit = -1;
  // Counts the states added so far, so a unit number is the position of a map's state among those
  // added here. It moves only after addTextureState succeeds: if the ambient map fails and the
  // diffuse and specular maps succeed, diffuse gets 0 and specular 1.
  int unit = 0;
  bool diffuseAlpha = false, ambientAlpha = false;
  bool useProgram = m_useProgram;
  const COLLADAFW::EffectCommon::ShaderType shader = profile.getShaderType();

  const COLLADAFW::ColorOrTexture& opacityValue = profile.getOpacity();
  if (opacityValue.isColor()) {
    const COLLADAFW::Color& color = opacityValue.getColor();
    // The pass blends only if all three channels are below one; a single channel at 1.0 leaves
    // opacity at 1. Colour (0.2, 0.4, 0.6) gives 1.2 / 3 = 0.4, which becomes the alpha of a plain
    // diffuse colour.
    if (color.getRed() < 1.0 && color.getGreen() < 1.0 && color.getBlue() < 1.0) {
      opacity = (color.getRed() + color.getGreen() + color.getBlue()) / 3.0;
      makeTransparent(pass);
    }
  }

  const COLLADAFW::ColorOrTexture& ambient = profile.getAmbient();
  if (ambient.isColor()) {
    pass.setAmbientColor(toVector(ambient.getColor(), ambient.getColor().getAlpha()));
  } else if (ambient.isTexture()) {
    // A unit is a texture state of the pass: a map without one gives the program nothing to read.
    if (addTextureState(pass, ambient.getTexture(), "Ambient")) {
      ambientAlpha = textureHasAlpha(findTextureData(ambient.getTexture()));
      ambientUnit = unit++;
      useProgram = true;
    }
  }

  const COLLADAFW::ColorOrTexture& diffuse = profile.getDiffuse();
  if (diffuse.isColor()) {
    pass.setDiffuseColor(toVector(diffuse.getColor(), opacity));
  } else if (diffuse.isTexture()) {
    if (addTextureState(pass, diffuse.getTexture(), "Diffuse")) {
      if (textureHasAlpha(findTextureData(diffuse.getTexture()))) {
        makeTransparent(pass);
        diffuseAlpha = true;
      }
      // A diffuse map does not ask for a program by itself; its unit matters only if another map
      // or the constructor's flag does.
      diffuseUnit = unit++;
    }
    pass.setDiffuseColor(1.0f, 1.0f, 1.0f, 1.0f);
  }

  const COLLADAFW::ColorOrTexture& specular = profile.getSpecular();
  if (specular.isColor()) {
    pass.setSpecularColor(toVector(specular.getColor(), specular.getColor().getAlpha()));
  } else if (specular.isTexture()) {
    if (addTextureState(pass, specular.getTexture(), "Specular")) {
      specularUnit = unit++;
      useProgram = true;
    }
    pass.setSpecularColor(1.0f, 1.0f, 1.0f, 1.0f);
  }

  const COLLADAFW::FloatOrParam& shininess = profile.getShininess();
  if (shininess.getType() == COLLADAFW::FloatOrParam::FLOAT &&
      (shader == COLLADAFW::EffectCommon::SHADER_BLINN || shader == COLLADAFW::EffectCommon::SHADER_PHONG)) {
    // OpenCOLLADA reports a shininess the document does not give as -1: no value for the pass.
    float value = shininess.getFloatValue();
    // Values from 0 to 1 are taken as a fraction of 128: 0.25 becomes 32 and 1.0 becomes 128,
    // while 20 stays as it is.
    if (value >= 0.0f && value <= 1.0f) value *= 128.0f;
    if (value >= 0.0f) pass.setShininess(value);
  }

  const COLLADAFW::ColorOrTexture& reflective = profile.getReflective();
  if (reflective.isColor()) pass.setReflectiveColor(toVector(reflective.getColor(), reflective.getColor().getAlpha()));

  const COLLADAFW::ColorOrTexture& emission = profile.getEmission();
  if (emission.isColor()) {
    pass.setEmissiveColor(toVector(emission.getColor(), emission.getColor().getAlpha()));
  } else if (emission.isTexture()) {
    if (addTextureState(pass, emission.getTexture(), "Emissive")) {
      emissiveUnit = unit++;
      // An emission map asks for a program only next to a diffuse map that got a unit, so diffuse
      // has to be handled before emission.
      if (diffuseUnit != -1) useProgram = true;
    }
    pass.setEmissiveColor(1.0f, 1.0f, 1.0f, 1.0f);
  }

  switch (shader) {
    case COLLADAFW::EffectCommon::SHADER_BLINN:
    case COLLADAFW::EffectCommon::SHADER_PHONG:
      pass.setShadeModel(RenderPass::SHADE_MODEL_PHONG);
      break;
    case COLLADAFW::EffectCommon::SHADER_CONSTANT:
    case COLLADAFW::EffectCommon::SHADER_LAMBERT:
      pass.setShadeModel(RenderPass::SHADE_MODEL_GOURAUD);
      break;
    default:
      break;
  }

  if (!useProgram) return;
  if (Program* program =
          createProgram(diffuseUnit, specularUnit, emissiveUnit, ambientUnit, diffuseAlpha, ambientAlpha)) {
    // The reference from createProgram is dropped once the pass has the program. If no program
    // comes back, the pass keeps its colours and texture states.
    pass.setProgram(program);
    program->removeReference();
  }
}

Program* ColladaRenderPassGenerator::createProgram(int diffuseUnit, int specularUnit, int emissiveUnit, int normalUnit,
                                                   bool diffuseAlpha, bool parallax) {
  // No reflection or opacity map; spotlight and correct lighting on, no shadows, right-handed tangents.
  return Program::createUberShader(diffuseUnit, specularUnit, emissiveUnit, normalUnit, -1, -1, diffuseAlpha, parallax,
                                   true, false, true, false);
}

TextureData* ColladaRenderPassGenerator::findTextureData(const COLLADAFW::Texture& texture) const {
  const COLLADAFW::SamplerPointerArray& samplers = m_profile->getSamplerPointerArray();
  const size_t index = texture.getSamplerId();
  // The sampler id is used as an index into the profile's sampler array; an index past its end
  // counts as a missing texture.
  if (index >= samplers.getCount()) return nullptr;
  return m_writer->getTextureData(samplers[index]->getSourceImage());
}

bool ColladaRenderPassGenerator::addTextureState(RenderPass& pass, const COLLADAFW::Texture& texture,
                                                 const char* slot) {
  const COLLADAFW::SamplerPointerArray& samplers = m_profile->getSamplerPointerArray();
  const size_t index = texture.getSamplerId();
  if (index >= samplers.getCount()) return false;
  TextureData* data = m_writer->getTextureData(samplers[index]->getSourceImage());
  const TextureState::TextureType type = getTextureType(samplers[index]->getSamplerType());
  RenderManager* renderManager = m_writer->getRenderManager();
  // These checks come before the state is created, so a refused slot leaves nothing on the pass
  // and the caller does not advance its unit counter.
  if (!data || type == TextureState::TEXTURE_TYPE_UNKNOWN || !renderManager) return false;
  TextureState* state = renderManager->createTextureState((m_prefix + ":" + slot + ":TextureState").c_str(), type);
  if (!state) return false;
  state->addTextureData(data, 0xFFFFFFFF);
  pass.addTextureState(state, 0xFFFFFFFF);
  state->removeReference();
  return true;
}

}  // namespace engine
}  // namespace orvane
