// The model's QML-facing names for the search field and the command palette,
// forwarded to the family that owns them (PaletteSearch).
#include "model/AppModel.h"

#include "model/PaletteSearch.h"

namespace tarnwick {

// Passes the state and actions of the search field and the command palette straight through to one
// object, so this layer holds no state of its own and only adapts names for QML.
void AppModel::closePalette() { palette_->close(); }

// The step is handed on as given, with no range check here; the same goes for the index in
// setPaletteSelection.
void AppModel::movePaletteSelection(int step) { palette_->moveSelection(step); }

// Running the search is a call of its own, apart from setPaletteQuery, which only hands over the
// text.
void AppModel::startPaletteSearch() { palette_->run(); }

void AppModel::openPaletteSelection() { palette_->openSelection(); }

QString AppModel::searchText() const { return palette_->searchText(); }

void AppModel::setSearchText(const QString& text) { palette_->setSearchText(text); }

int AppModel::searchFocusToken() const { return palette_->searchFocusToken(); }

void AppModel::setSearchFocusToken(int token) { palette_->setSearchFocusToken(token); }

bool AppModel::paletteOpen() const { return palette_->isOpen(); }

void AppModel::setPaletteOpen(bool open) { palette_->setOpen(open); }

QString AppModel::paletteQuery() const { return palette_->query(); }

void AppModel::setPaletteQuery(const QString& query) { palette_->setQuery(query); }

int AppModel::paletteSelection() const { return palette_->selection(); }

void AppModel::setPaletteSelection(int selection) { palette_->setSelection(selection); }

KeyedListModel* AppModel::paletteResultsModel() const { return palette_->resultsModel(); }

}  // namespace tarnwick
