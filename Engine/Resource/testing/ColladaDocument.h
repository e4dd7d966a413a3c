// ColladaDocument - test helper: writes small COLLADA 1.4.1 documents from their parts; test threads.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace testing {

/// Libraries in the order OpenCOLLADA reads them best: images before the effects that sample them,
/// effects and materials before the geometry and the scene. Texture slots of an effect name a
/// sampler "<image id>-sampler", which effect() declares for each image it is given.
class ColladaDocument {
 public:
  ColladaDocument& asset(double metresPerUnit, const std::string& upAxis) {
    m_asset = "<unit meter=\"" + number(metresPerUnit) + "\"/><up_axis>" + upAxis + "</up_axis>";
    return *this;
  }
  ColladaDocument& image(const std::string& id, const std::string& initFrom) {
    m_images += "<image id=\"" + id + "\" name=\"" + id + "\"><init_from>" + initFrom + "</init_from></image>";
    return *this;
  }
  /// shader: phong, blinn, lambert or constant; body: its slots, e.g. diffuse(...) + shininess(...).
  ColladaDocument& effect(const std::string& id, const std::string& shader, const std::string& body,
                          const std::vector<std::string>& images = {}, const std::string& samplerType = "sampler2D") {
    std::string params;
    // sampler2D reads a surface of type 2D, samplerCUBE one of type CUBE, and so on.
    const std::string surfaceType = samplerType.substr(7);
    for (const std::string& image : images)
      params += "<newparam sid=\"" + image + "-surface\"><surface type=\"" + surfaceType + "\"><init_from>" + image +
                "</init_from></surface></newparam><newparam sid=\"" + image + "-sampler\"><" + samplerType +
                "><source>" + image + "-surface</source></" + samplerType + "></newparam>";
    m_effects += "<effect id=\"" + id + "\" name=\"" + id + "\"><profile_COMMON>" + params + "<technique sid=\"t\"><" +
                 shader + ">" + body + "</" + shader + "></technique></profile_COMMON></effect>";
    return *this;
  }
  ColladaDocument& material(const std::string& id, const std::string& effectId) {
    m_materials +=
        "<material id=\"" + id + "\" name=\"" + id + "\"><instance_effect url=\"#" + effectId + "\"/></material>";
    return *this;
  }
  /// Sources "<id>-p", "<id>-n" and "<id>-t" (left out when empty); primitives from primitive().
  ColladaDocument& geometry(const std::string& id, const std::string& name, const std::vector<float>& positions,
                            const std::vector<float>& normals, const std::vector<float>& uvs,
                            const std::string& primitives, int uvStride = 2) {
    std::string sources = source(id + "-p", positions, 3);
    if (!normals.empty()) sources += source(id + "-n", normals, 3);
    if (!uvs.empty()) sources += source(id + "-t", uvs, uvStride);
    std::string body = primitives;
    replaceAll(body, "#SOURCE", id);
    m_geometries += "<geometry id=\"" + id + "\" name=\"" + name + "\"><mesh>" + sources + "<vertices id=\"" + id +
                    "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices>" + body +
                    "</mesh></geometry>";
    return *this;
  }
  ColladaDocument& light(const std::string& id, const std::string& technique) {
    m_lights +=
        "<light id=\"" + id + "\" name=\"" + id + "\"><technique_common>" + technique + "</technique_common></light>";
    return *this;
  }
  ColladaDocument& node(const std::string& xml) {
    m_nodes += xml;
    return *this;
  }
  /// A second visual scene; only the first is instanced by the scene.
  ColladaDocument& extraVisualScene(const std::string& nodes) {
    m_extraScenes += "<visual_scene id=\"extra" + std::to_string(m_extraCount++) + "\">" + nodes + "</visual_scene>";
    return *this;
  }

  std::string str() const {
    auto library = [](const char* tag, const std::string& content) {
      return content.empty() ? std::string() : "<" + std::string(tag) + ">" + content + "</" + tag + ">";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset>" +
           m_asset + "</asset>" + library("library_images", m_images) + library("library_effects", m_effects) +
           library("library_materials", m_materials) + library("library_lights", m_lights) +
           library("library_geometries", m_geometries) + "<library_visual_scenes><visual_scene id=\"scene\">" +
           m_nodes + "</visual_scene>" + m_extraScenes +
           "</library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
  }
  void write(const std::string& path) const { std::ofstream(path) << str(); }

  // Parts.

  /// One primitive of a geometry: tag triangles, tristrips, trifans or polylist; p holds the
  /// interleaved indices of VERTEX, then NORMAL, then TEXCOORD as far as they are present.
  static std::string primitive(const std::string& tag, const std::string& material, int count, bool normals, bool uvs,
                               const std::string& p, const std::string& vcount = "") {
    std::string inputs = "<input semantic=\"VERTEX\" source=\"##SOURCE-v\" offset=\"0\"/>";
    int offset = 1;
    if (normals)
      inputs += "<input semantic=\"NORMAL\" source=\"##SOURCE-n\" offset=\"" + std::to_string(offset++) + "\"/>";
    if (uvs)
      inputs +=
          "<input semantic=\"TEXCOORD\" source=\"##SOURCE-t\" offset=\"" + std::to_string(offset++) + "\" set=\"0\"/>";
    const std::string materialAttribute = material.empty() ? "" : " material=\"" + material + "\"";
    std::string lists = vcount.empty() ? "" : "<vcount>" + vcount + "</vcount>";
    lists += "<p>" + p + "</p>";
    return "<" + tag + " count=\"" + std::to_string(count) + "\"" + materialAttribute + ">" + inputs + lists + "</" +
           tag + ">";
  }
  /// A node; attributes given as id and name (either may be empty), then its contents.
  static std::string nodeXml(const std::string& id, const std::string& name, const std::string& contents) {
    std::string attributes;
    if (!id.empty()) attributes += " id=\"" + id + "\"";
    if (!name.empty()) attributes += " name=\"" + name + "\"";
    return "<node" + attributes + ">" + contents + "</node>";
  }
  /// A row-major 4 x 4 matrix element.
  static std::string matrix(const std::vector<float>& values) { return "<matrix>" + join(values) + "</matrix>"; }
  /// An instance of a geometry with (symbol, material id) bindings.
  static std::string instanceGeometry(const std::string& geometryId,
                                      const std::vector<std::pair<std::string, std::string>>& bindings = {}) {
    std::string binding;
    for (const auto& each : bindings)
      binding += "<instance_material symbol=\"" + each.first + "\" target=\"#" + each.second + "\"/>";
    if (!binding.empty())
      binding = "<bind_material><technique_common>" + binding + "</technique_common></bind_material>";
    return "<instance_geometry url=\"#" + geometryId + "\">" + binding + "</instance_geometry>";
  }
  static std::string instanceLight(const std::string& lightId) { return "<instance_light url=\"#" + lightId + "\"/>"; }
  static std::string colour(const std::string& slot, float r, float g, float b, float a = 1.0f) {
    return "<" + slot + "><color>" + join({r, g, b, a}) + "</color></" + slot + ">";
  }
  static std::string texture(const std::string& slot, const std::string& image) {
    return "<" + slot + "><texture texture=\"" + image + "-sampler\" texcoord=\"uv\"/></" + slot + ">";
  }
  static std::string value(const std::string& slot, float v) {
    return "<" + slot + "><float>" + number(v) + "</float></" + slot + ">";
  }
  /// A transparent colour whose opacity OpenCOLLADA reads as (r, g, b): in the RGB_ZERO mode it is one
  /// minus the transparent colour.
  static std::string opacity(float r, float g, float b) {
    return "<transparent opaque=\"RGB_ZERO\"><color>" + join({1 - r, 1 - g, 1 - b, 1.0f}) +
           "</color></transparent><transparency><float>1</float></transparency>";
  }

  static std::string join(const std::vector<float>& values) {
    std::ostringstream out;
    out.precision(9);
    for (size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
    return out.str();
  }

 private:
  static std::string number(double value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
  }
  static void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  static std::string source(const std::string& id, const std::vector<float>& values, int stride) {
    static const char* const names[] = {"X", "Y", "Z", "W"};
    std::string params;
    for (int i = 0; i < stride; ++i) params += "<param name=\"" + std::string(names[i % 4]) + "\" type=\"float\"/>";
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(values.size()) +
           "\">" + join(values) + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string(values.size() / stride) + "\" stride=\"" + std::to_string(stride) + "\">" + params +
           "</accessor></technique_common></source>";
  }

  std::string m_asset = "<unit meter=\"1\"/><up_axis>Y_UP</up_axis>";
  std::string m_images, m_effects, m_materials, m_lights, m_geometries, m_nodes, m_extraScenes;
  int m_extraCount = 0;
};

}  // namespace testing
}  // namespace orvane
