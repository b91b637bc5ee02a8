#pragma once
// A stored text of any length as a list of pieces (TextPieces::split) that
// are handed to the view a few at a time, each step bounded by a small time
// budget on the GUI thread, so opening a megabyte never stalls the window.
// The first 64 KB come by themselves; the rest waits for showAll(). Each
// piece is plain text, or, when `styled`, the piece's inline Markdown as
// rich text built from escaped text (formatted as it is revealed): code spans
// in the monospaced family, links in `linkColor`, white space kept as written.
// Only the part of the text about to be revealed is converted and cut, so a
// text of ten megabytes costs its first pieces, not its length, when it
// arrives (and again whenever a refresh makes its view anew).
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

class TextPiecesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool styled READ styled WRITE setStyled NOTIFY styledChanged)
  Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
  // Part of the text waits for showAll().
  Q_PROPERTY(bool held READ held NOTIFY heldChanged)
  // Every piece of the text is in the list.
  Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
  Q_PROPERTY(QString showAllTitle READ showAllTitle CONSTANT)

 public:
  enum Role { PieceRole = Qt::UserRole + 1 };

  explicit TextPiecesModel(QObject* parent = nullptr);

  QString text() const { return text_; }
  // A text equal to the current one changes nothing (a refresh that brings
  // the same description keeps what is shown and where it is scrolled).
  void setText(const QString& text);
  bool styled() const { return styled_; }
  void setStyled(bool styled);
  QColor linkColor() const { return linkColor_; }
  void setLinkColor(const QColor& color);
  bool held() const;
  bool complete() const { return cutAll() && shown_ == pieces_.size(); }
  QString showAllTitle() const { return QStringLiteral("Show all"); }

  // Goes on revealing pieces until the whole text is in the list.
  Q_INVOKABLE void showAll();

  // The text of piece `row` as it is drawn (empty past the list's end).
  Q_INVOKABLE QString pieceAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The time one step of revealing may take before it yields to the window.
  static constexpr int stepBudgetMs = 6;

 signals:
  void textChanged();
  void styledChanged();
  void linkColorChanged();
  void heldChanged();
  void completeChanged();

 private:
  void rebuild();
  // Converts and cuts about `units` more UTF-16 units of the text; false
  // when every piece was already cut.
  bool extend(qsizetype units);
  void revealStep();
  void revealOne();
  QString rendered(std::string_view piece) const;
  void announce(bool wasHeld, bool wasComplete);

  bool cutAll() const { return converted_ == text_.size() && cutFrom_ == utf8_.size(); }

  QString text_;
  bool styled_ = false;
  QColor linkColor_;
  // The converted front of text_ (converted_ UTF-16 units of it), and the
  // pieces cut from it as byte ranges: utf8_ grows as more is revealed.
  std::string utf8_;
  qsizetype converted_ = 0;
  std::size_t cutFrom_ = 0;  // where the bytes not yet in a piece begin
  std::vector<std::pair<std::size_t, std::size_t>> pieces_;
  // How many pieces are in the list. A piece's text is made when a view
  // asks for it (pieceAt), so the list holds no second copy of the text.
  std::size_t shown_ = 0;
  std::size_t limit_ = 0;
  QTimer timer_;
};

}  // namespace tarnwick
