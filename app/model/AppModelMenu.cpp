// The model's names for the menu lists and agents' notifications (MenuLists)
// and the connect sheet (AgentSetup), forwarded to the families that own them.
#include "model/AppModel.h"

#include "model/AgentSetup.h"
#include "model/MenuLists.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

// ---- Menu lists and notifications ---------------------------------------------------

QFuture<void> AppModel::refreshMenuData() { return menus_->refresh(); }

QFuture<void> AppModel::checkAgentNotifications() { return menus_->checkAgentNotifications(); }

const std::vector<MenuTaskVM>& AppModel::menuInProgress() const { return menus_->inProgress(); }

const std::vector<MenuProjectVM>& AppModel::menuProjects() const { return menus_->projects(); }

KeyedListModel* AppModel::menuInProgressModel() const { return menus_->inProgressModel(); }

KeyedListModel* AppModel::menuProjectsModel() const { return menus_->projectsModel(); }

// ---- Agent connection --------------------------------------------------------------

const std::vector<ConnectAgent>& AppModel::connectAgents() { return AgentSetup::connectAgents(); }

std::vector<AgentConnectRowVM> AppModel::connectRows() const { return agentSetup_->rows(); }

std::vector<std::string> AppModel::connectedAgentNames() const { return agentSetup_->connectedAgentNames(); }

void AppModel::refreshConnectStatuses() { agentSetup_->refreshStatuses(); }

void AppModel::connectAgent(const QString& id) { agentSetup_->connectAgent(id.toStdString()); }

void AppModel::copyAgentConfig() { agentSetup_->copyConfig(); }

void AppModel::addAgentRules(RulesTarget target) { agentSetup_->addRules(target); }

void AppModel::addAgentRulesNamed(const QString& targetRaw) { agentSetup_->addRulesNamed(targetRaw.toStdString()); }

void AppModel::testConnection() { agentSetup_->testConnection(); }

QFuture<void> AppModel::loadManagedAgents() { return agentSetup_->loadManagedAgents(); }

bool AppModel::connectOpen() const { return agentSetup_->open(); }

void AppModel::setConnectOpen(bool open) { agentSetup_->setOpen(open); }

const std::map<std::string, ConnectState>& AppModel::connectStates() const { return agentSetup_->states(); }

const std::map<std::string, std::string>& AppModel::connectNotes() const { return agentSetup_->notes(); }

const std::optional<std::string>& AppModel::connectTestMessage() const { return agentSetup_->testMessage(); }

QString AppModel::connectTestMessageText() const { return VariantValues::text(agentSetup_->testMessage()); }

const std::optional<std::string>& AppModel::connectHighlightID() const { return agentSetup_->highlightID(); }

QString AppModel::connectHighlightIDText() const { return VariantValues::text(agentSetup_->highlightID()); }

const std::vector<AgentAdminRowVM>& AppModel::managedAgents() const { return agentSetup_->managedAgents(); }

const std::optional<AgentConfigWriter>& AppModel::configWriter() const { return agentSetup_->configWriter(); }

KeyedListModel* AppModel::managedAgentsModel() const { return agentSetup_->managedAgentsModel(); }

KeyedListModel* AppModel::connectRowsModel() const { return agentSetup_->rowsModel(); }

}  // namespace tarnwick
