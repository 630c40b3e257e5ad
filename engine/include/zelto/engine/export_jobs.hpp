#pragma once
// The files an export of the layers' own settings writes, as `file.exportLayers` names them; the
// export dialog lists them before anything is written.
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct ExportJob {
    ExportSetting setting;
    std::string name;  // relative, folders separated by "/"
    NodeId node = 0;
    friend bool operator==(const ExportJob&, const ExportJob&) = default;
};

// The jobs of the layers' own export settings, in order; at most 1000.
std::vector<ExportJob> file_export_jobs(const Document& doc, std::span<const NodeId> ids);
// The layers those jobs belong to, each once, in the order of their first job: what a view of the
// jobs needs without naming their files.
std::vector<NodeId> file_export_job_layers(const Document& doc, std::span<const NodeId> ids);
// The jobs of the hand-off assets in and under the layers (their export settings, icons as SVG,
// images as PNG), as `file.exportLayers {assets: true}` writes them; the engine's table finds them.
std::vector<ExportJob> file_export_asset_jobs(const Engine& e, const Document& doc, std::span<const NodeId> ids);

}  // namespace zelto
