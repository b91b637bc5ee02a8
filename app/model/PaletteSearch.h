#pragma once
// The search family of the model: the sidebar's search field and the command
// palette (its query, the highlighted row, the results of a lookup by task
// number and the full-text index in one read, and opening the chosen row).
// A search whose query was typed over meanwhile is dropped. Owned by
// AppModel, which shows this state to QML under its own names; the chosen row
// opens through Navigation, whose selected project the search is held to.
#include <memory>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>

#include "loading/PaletteResultVM.h"

namespace tarnwick {

class KeyedListModel;
struct ModelContext;
class Navigation;

class PaletteSearch : public QObject {
  Q_OBJECT

 public:
  // `context` and `navigation` outlive it; without the context's database
  // nothing is found.
  PaletteSearch(const ModelContext& context, Navigation& navigation, QObject* parent = nullptr);
  ~PaletteSearch() override;

  // Hides the palette and empties its query, results and highlight.
  void close();
  // Moves the highlight by `step` rows, held within the results; nothing
  // without results.
  void moveSelection(int step);
  // Searches the current query in the selected project off the GUI thread and
  // shows the rows with the first highlighted; no rows without a database or
  // on a failed read. The future ends when the result was shown or dropped.
  QFuture<void> run();
  // Closes the palette and opens the highlighted task, bug or plan on its tab.
  void openSelection();

  // Observed: each setter notifies only on a real change.
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  int searchFocusToken() const { return searchFocusToken_; }
  void setSearchFocusToken(int token);
  bool isOpen() const { return open_; }
  void setOpen(bool open);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  int selection() const { return selection_; }
  void setSelection(int selection);
  const std::vector<PaletteResultVM>& results() const { return results_; }
  // Also applies the rows to resultsModel().
  void setResults(std::vector<PaletteResultVM> results);
  KeyedListModel* resultsModel() const { return resultsModel_; }

 signals:
  void searchTextChanged();
  void searchFocusTokenChanged();
  void openChanged();
  void queryChanged();
  void selectionChanged();
  void resultsChanged();

 private:
  const ModelContext& context_;
  Navigation& navigation_;
  QString searchText_;
  int searchFocusToken_ = 0;
  bool open_ = false;
  QString query_;
  int selection_ = 0;
  std::vector<PaletteResultVM> results_;
  KeyedListModel* resultsModel_ = nullptr;
};

}  // namespace tarnwick
