// ColladaRenderPassGenerator - one COLLADA effect as a render pass; the thread of one load.
#pragma once

#include <COLLADAFWColorOrTexture.h>
#include <COLLADAFWEffect.h>
#include <COLLADAFWEffectCommon.h>
#include <COLLADAFWSampler.h>

#include <string>

#include "Engine/Render/TextureState.h"

namespace orvane {
namespace engine {

class ColladaWriter;
class Program;
class RenderPass;
class TextureData;

/// Reads the effect's first common profile: colours, opacity, shininess and shade model, and a
/// texture state per texture slot (ambient, diffuse, specular, emissive). Ambient, specular and
/// emission maps ask for the generated lighting program; an ambient map is its normal map.
class ColladaRenderPassGenerator {
 public:
  ColladaRenderPassGenerator(ColladaWriter* writer, const COLLADAFW::Effect* effect, bool useProgram);

  /// A pass named load name + ":" + effect name + ":RenderPass" with one reference for the caller,
  /// or null without a renderer.
  RenderPass* generate();

  static TextureState::TextureType getTextureType(COLLADAFW::Sampler::SamplerType type);
  /// Whether the data's image format carries alpha.
  static bool textureHasAlpha(const TextureData* data);

  /// The generated lighting program of the given map units (-1 for none) and features, or null.
  static Program* createProgram(int diffuseUnit, int specularUnit, int emissiveUnit, int normalUnit, bool diffuseAlpha,
                                bool parallax);

 private:
  /// The state of one texture slot, made and appended to pass when its sampler and image allow;
  /// false when none was made.
  bool addTextureState(RenderPass& pass, const COLLADAFW::Texture& texture, const char* slot);
  /// The texture data of the image the texture's sampler reads, or null.
  TextureData* findTextureData(const COLLADAFW::Texture& texture) const;
  void applyCommonProfile(RenderPass& pass, const COLLADAFW::EffectCommon& profile);

  ColladaWriter* m_writer;
  const COLLADAFW::Effect* m_effect;
  bool m_useProgram;
  std::string m_prefix;
  const COLLADAFW::EffectCommon* m_profile = nullptr;
};

}  // namespace engine
}  // namespace orvane
