#pragma once
// The keys of `settings`. Each key's text is written here and nowhere else:
// the app, the helper and the Writer read and write the same rows, and a
// key spelled twice is a key that can drift apart.

#include <string>

namespace tarnwick::SettingKeys {

// The schema version the migrations recorded.
inline constexpr const char* schemaVersion = "schema_version";
// The project quick add used last.
inline constexpr const char* quickAddLastProject = "quickadd.last_project";
// "1" when transcripts are scanned for token usage.
inline constexpr const char* usageTrackingEnabled = "usage.tracking_enabled";
// "1" once the person was asked about usage tracking.
inline constexpr const char* usageFirstRunPrompted = "usage.first_run_prompted";
// The ids of the demo's two projects.
inline constexpr const char* demoProjectId = "demo.project_id";
inline constexpr const char* demoClipmereId = "demo.clipmere_id";

// Where a trashed project's folder waits until the project is restored.
inline std::string parkedFolder(const std::string& projectId) { return "project.deleted_repo_path." + projectId; }
// The newest activity row of a project the person has seen.
inline std::string activityLastSeen(const std::string& projectId) { return "activity.last_seen." + projectId; }
// When a project's repository was last scanned for commits.
inline std::string gitLastScan(const std::string& projectId) { return "git.last_scan." + projectId; }

}  // namespace tarnwick::SettingKeys
