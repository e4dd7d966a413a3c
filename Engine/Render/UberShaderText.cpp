// UberShaderText - per-pixel Phong lighting in tangent space for up to four lights, with optional texture maps,
// normal map, parallax occlusion and height-map self-shadowing.
#include "Engine/Render/UberShaderText.h"

namespace orvane {
namespace engine {

// GLSL wants #version ahead of any other statement, so the feature defines follow this string and
// precede VERTEX_BODY. Both stages need the same defines: USE_CORRECT_LIGHTING turns toLight from
// vec4 into vec3, and USE_SPOTLIGHT adds a varying, in both bodies, so a define given to one stage
// alone leaves the varyings unmatched at link time. The vertex body puts light, eye and spot
// vectors into tangent space, so the fragment stage can use normal map values without a matrix. A
// light with w = 0 is directional: its xyz is taken as the direction itself, without subtracting
// the vertex position.
const char* const UberShaderText::VERTEX_HEADER = "#version 120\n";

// Loops are pre-increment while-loops from -1: some drivers reject counted for-loops over uniforms.
const char* const UberShaderText::VERTEX_BODY = R"GLSL(
#define MAX_LIGHTS 4

// OGRE's GL render system binds the position as "vertex"; a three-component tangent reads w = 1.
attribute vec4 vertex;
attribute vec3 normal;
attribute vec4 tangent;
attribute vec2 uv0;

uniform mat4 modelViewMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 normalMatrix;
uniform float lightCount;
uniform vec4 lightPosition[MAX_LIGHTS];
#ifdef USE_SPOTLIGHT
uniform vec4 spotParameters[MAX_LIGHTS];
uniform vec3 spotDirection[MAX_LIGHTS];
varying vec3 spotDirectionTangentSpace;
#endif

#ifdef USE_CORRECT_LIGHTING
varying vec3 toLight[MAX_LIGHTS];
#else
varying vec4 toLight[MAX_LIGHTS];
#endif
varying vec3 toCamera;
varying vec2 texCoord;

vec3 t;
vec3 b;
vec3 n;

vec3 toTangentSpace(vec3 x) { return vec3(dot(t, x), dot(b, x), dot(n, x)); }

void main() {
  gl_Position = modelViewProjectionMatrix * vertex;
  texCoord = uv0;
  vec3 v = (modelViewMatrix * vertex).xyz;
  n = normalize((normalMatrix * vec4(normal, 1.0)).xyz);
  vec3 rawTangent = (normalMatrix * tangent).xyz;
  // Geometry without tangents still gets a frame.
  if (dot(rawTangent, rawTangent) < 1.0e-12) rawTangent = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));
  t = normalize(rawTangent);
#ifdef USE_LEFT_HANDED_TBN
  b = cross(t, n);
#else
  b = tangent.w * cross(t, n);
#endif
#ifdef USE_SPOTLIGHT
  spotDirectionTangentSpace = vec3(0.0, 0.0, -1.0);
#endif
  int count = int(min(lightCount, float(MAX_LIGHTS)));
  int i = -1;
  while (++i < count) {
    vec3 d = lightPosition[i].xyz;
    if (lightPosition[i].w != 0.0) {
      d = d - v;
#ifdef USE_SPOTLIGHT
      if (spotParameters[i].x != 1.0) spotDirectionTangentSpace = toTangentSpace(spotDirection[i]);
#endif
    }
    d = toTangentSpace(d);
#ifdef USE_CORRECT_LIGHTING
    toLight[i] = d;
#else
    toLight[i] = vec4(d, length(d));
#endif
  }
  toCamera = toTangentSpace(-v);
}
)GLSL";

// Mip-level sampling of the height map in the fragment stage needs the texture-LOD extension.
const char* const UberShaderText::FRAGMENT_HEADER =
    "#version 120\n"
    "#extension GL_ARB_shader_texture_lod : enable\n";

// The height map's mip level picks the parallax path: 2 texels per pixel give log2(4) / 2 = 1 and
// a march, 4 give 2 and a single offset. Seen head-on, dW is -0.075 and the march has 13 steps; at
// grazing angles it nears -0.05 and about 20. A hit at 0.7 with dW = -0.075 moves the coordinate
// by 4 dUV. selfShadow starts from the height in surface.z, so parallax must run first. A spot's x
// and y are cosines, with x = 1 meaning no cone: inner 0.9, outer 0.8 and overlap 0.85 scale the
// light by 0.85 * 0.5 = 0.425.
const char* const UberShaderText::FRAGMENT_BODY = R"GLSL(
#define MAX_LIGHTS 4
#define EPSILON 0.000001
#define BUMP_SCALE 0.01
#define BUMP_BIAS (-0.5 * BUMP_SCALE)
#define HEIGHT_MAP_SIZE 512.0

uniform float lightCount;
uniform vec4 lightColorDiffuse[MAX_LIGHTS];
uniform vec4 lightColorSpecular[MAX_LIGHTS];
uniform vec4 lightPosition[MAX_LIGHTS];
uniform vec4 lightAttenuation[MAX_LIGHTS];
#ifdef USE_SPOTLIGHT
uniform vec4 spotParameters[MAX_LIGHTS];
varying vec3 spotDirectionTangentSpace;
#endif
uniform vec4 diffuseColor;
uniform vec4 specularColor;
uniform vec4 emissiveColor;
uniform float shininess;

#ifdef USE_DIFFUSE_MAP
uniform sampler2D diffuseMap;
#endif
#ifdef USE_SPECULAR_MAP
uniform sampler2D specularMap;
#endif
#ifdef USE_EMISSION_MAP
uniform sampler2D emissionMap;
#endif
#ifdef USE_NORMAL_MAP
// The alpha channel is the height.
uniform sampler2D normalMap;
#endif

#ifdef USE_CORRECT_LIGHTING
varying vec3 toLight[MAX_LIGHTS];
#else
varying vec4 toLight[MAX_LIGHTS];
#endif
varying vec3 toCamera;
varying vec2 texCoord;

#if defined(USE_NORMAL_MAP) && defined(USE_PARALLAX)
float heightAt(vec2 coord, float mipLevel) { return texture2DLod(normalMap, coord, mipLevel).a; }

// Occlusion mapping close up, offset-limited parallax far away; z carries the height found.
vec3 parallax(vec2 start, vec3 lookAt, float mipLevel) {
  float h0 = heightAt(start, mipLevel);
  if (h0 >= 1.0 - EPSILON) return vec3(start, h0);
  if (mipLevel >= 1.5) return vec3(start + (h0 * BUMP_SCALE + BUMP_BIAS) * (-lookAt.xy), 1.0);
  float nDotV = -lookAt.z;
  float dW = -(0.05 + nDotV * (0.075 - 0.05));
  vec2 dUV = lookAt.xy * BUMP_SCALE * dW / lookAt.z;
  float w = 1.0;
  vec2 coord = start;
  float h = heightAt(coord, mipLevel);
  float hit = 0.0;
  if (h > w - EPSILON) {
    hit = h;
  } else {
    float hPrev = 1.0;
    float wPrev = w;
    int steps = int(-1.0 / dW);
    int s = -1;
    bool found = false;
    while (!found && ++s < steps) {
      w += dW;
      coord += dUV;
      h = heightAt(coord, mipLevel);
      if (h > w - EPSILON) {
        hit = wPrev + dW * (hPrev - wPrev) / (dW - (h - hPrev));
        found = true;
      } else {
        hPrev = h;
        wPrev = w;
      }
    }
  }
  return vec3(start + (hit - 1.0) / dW * dUV, hit);
}

#ifdef USE_SHADOWS
// A ray toward the light through the height map: half light when it runs into the surface.
float selfShadow(vec3 surface, vec3 L, float mipLevel) {
  vec2 coord = surface.xy + L.xy * BUMP_BIAS;
  float w = surface.z - L.z * BUMP_BIAS;
  float dW = (1.0 - w) / 5.0;
  vec2 dUV = BUMP_SCALE * dW * L.xy / L.z;
  if (heightAt(coord, mipLevel) >= 1.0) return 1.0;
  int s = -1;
  while (++s < 5) {
    w += dW;
    coord += dUV;
    if (heightAt(coord, mipLevel) >= w) return 0.5;
  }
  return 1.0;
}
#endif
#endif

void main() {
  vec3 lookAt = -normalize(toCamera);
  vec3 surface = vec3(texCoord, 1.0);
  float mipLevel = 0.0;
#ifdef USE_NORMAL_MAP
#ifdef USE_PARALLAX
  vec2 ddx = dFdx(texCoord) * HEIGHT_MAP_SIZE;
  vec2 ddy = dFdy(texCoord) * HEIGHT_MAP_SIZE;
  vec2 d = vec2(ddx.x * ddx.x + ddy.x * ddy.x, ddx.y * ddx.y + ddy.y * ddy.y);
  mipLevel = log2(max(d.x, d.y)) / 2.0;
  surface = parallax(texCoord, lookAt, mipLevel);
#endif
  vec3 n = normalize(texture2D(normalMap, surface.xy).xyz * 2.0 - 1.0);
#endif
  vec2 uv = surface.xy;

#ifdef USE_EMISSION_MAP
  vec4 color = emissiveColor * texture2D(emissionMap, uv);
#else
  vec4 color = emissiveColor;
#endif
#ifdef USE_DIFFUSE_MAP
  vec4 kDiffuse = diffuseColor * texture2D(diffuseMap, uv);
#else
  vec4 kDiffuse = diffuseColor;
#endif
  color += vec4(gl_LightModel.ambient.rgb, 1.0) * diffuseColor;
#ifdef USE_SPECULAR_MAP
  vec4 kSpecular = specularColor * texture2D(specularMap, uv);
#else
  vec4 kSpecular = specularColor;
#endif

  int count = int(min(lightCount, float(MAX_LIGHTS)));
  int i = -1;
  while (++i < count) {
#ifdef USE_CORRECT_LIGHTING
    vec3 L = -normalize(toLight[i]);
    float distance = length(toLight[i]);
#else
    vec3 L = -toLight[i].xyz / toLight[i].w;
    float distance = toLight[i].w;
#endif
    // L runs from the light to the surface, lookAt from the eye: the highlight is where the
    // reflected light runs back against lookAt.
#ifdef USE_NORMAL_MAP
    float nDotL = max(0.0, -dot(n, L));
    float nDotH = -dot(reflect(L, n), lookAt);
#else
    float nDotL = max(0.0, -L.z);
    float nDotH = L.z * lookAt.z - (L.x * lookAt.x + L.y * lookAt.y);
#endif
    float power = 0.0;
    if (nDotH > EPSILON) power = shininess == 0.0 ? 1.0 : pow(nDotH, shininess);
    if (lightPosition[i].w != 0.0) {
      float attenuation = 0.0;
      if (distance <= lightAttenuation[i].x)
        attenuation = 1.0 / (lightAttenuation[i].y + lightAttenuation[i].z * distance +
                             lightAttenuation[i].w * distance * distance);
#ifdef USE_SPOTLIGHT
      if (spotParameters[i].x != 1.0) {
        float overlap = dot(L, normalize(spotDirectionTangentSpace));
        float inner = spotParameters[i].x;
        float outer = spotParameters[i].y;
        if (overlap < outer)
          attenuation = 0.0;
        else if (overlap < inner)
          attenuation *= overlap * (overlap - outer) / (inner - outer);
        else
          attenuation *= overlap;
      }
#endif
      nDotL *= attenuation;
      power *= attenuation;
    }
#if defined(USE_NORMAL_MAP) && defined(USE_PARALLAX) && defined(USE_SHADOWS)
    if (nDotL > EPSILON) {
      float shadow = selfShadow(surface, L, mipLevel);
      nDotL *= shadow;
      power *= shadow;
    }
#endif
    color += lightColorDiffuse[i] * nDotL * kDiffuse + lightColorSpecular[i] * power * kSpecular;
  }
#ifdef USE_DIFFUSE_MAP_ALPHA
  color.a = kDiffuse.a;
#else
  color.a = diffuseColor.a;
#endif
  gl_FragColor = color;
}
)GLSL";

}  // namespace engine
}  // namespace orvane
