// The model's names for the menu lists and agents' notifications (MenuLists)
// and the connect sheet (AgentSetup), forwarded to the families that own them.
#include "model/AppModel.h"

#include "model/AgentSetup.h"
#include "model/MenuLists.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

// ---- Menu lists and notifications ---------------------------------------------------

KeyedListModel* AppModel::menuInProgressModel() const { return menus_->inProgressModel(); }

KeyedListModel* AppModel::menuProjectsModel() const { return menus_->projectsModel(); }

// ---- Agent connection --------------------------------------------------------------

void AppModel::refreshConnectStatuses() { agentSetup_->refreshStatuses(); }

void AppModel::connectAgent(const QString& id) { agentSetup_->connectAgent(id.toStdString()); }

void AppModel::copyAgentConfig() { agentSetup_->copyConfig(); }

void AppModel::addAgentRulesNamed(const QString& targetRaw) { agentSetup_->addRulesNamed(targetRaw.toStdString()); }

void AppModel::testConnection() { agentSetup_->testConnection(); }

bool AppModel::connectOpen() const { return agentSetup_->open(); }

void AppModel::setConnectOpen(bool open) { agentSetup_->setOpen(open); }

QString AppModel::connectTestMessageText() const { return VariantValues::text(agentSetup_->testMessage()); }

QString AppModel::connectHighlightIDText() const { return VariantValues::text(agentSetup_->highlightID()); }

KeyedListModel* AppModel::managedAgentsModel() const { return agentSetup_->managedAgentsModel(); }

KeyedListModel* AppModel::connectRowsModel() const { return agentSetup_->rowsModel(); }

}  // namespace tarnwick
