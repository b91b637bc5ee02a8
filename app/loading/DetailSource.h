#pragma once
// The rows one task detail is built from, read in one transaction by the
// detail loader and handed to BoardMapper::detailVM.

#include <optional>
#include <string>
#include <vector>

#include "data/Activity.h"
#include "data/Agent.h"
#include "data/AgentSession.h"
#include "data/Note.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/TaskCriterion.h"
#include "data/TaskFile.h"
#include "data/Timestamp.h"
#include "loading/ActorRef.h"

namespace tarnwick {

struct DetailSource {
  Project project;
  Task task;
  std::vector<TaskCriterion> criteria;  // position ascending
  std::vector<TaskFile> files;  // added_at ascending
  std::vector<Note> notes;  // newest first, at most 50
  std::vector<Activity> history;  // the task's rows, newest first, at most 20
  std::optional<std::string> planName;
  std::optional<std::string> milestoneName;
  std::optional<std::string> commit;
  // The mapper takes actors, activity and times from its own context, which
  // the loader builds from these four.
  std::vector<Agent> agents;  // every agent but the person, by creation
  std::vector<AgentSession> sessions;  // BoardReads::sessionsThatCount
  ActorRef you;
  Timestamp::Date now;
};

}  // namespace tarnwick
