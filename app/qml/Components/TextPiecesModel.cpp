#include "TextPiecesModel.h"

#include <QElapsedTimer>

#include "model/design/TextStyle.h"
#include "model/screens/InlineMarkdown.h"
#include "model/screens/TextPieces.h"

namespace tarnwick {

TextPiecesModel::TextPiecesModel(QObject* parent) : QAbstractListModel(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &TextPiecesModel::revealStep);
}

void TextPiecesModel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  rebuild();
  emit textChanged();
}

void TextPiecesModel::setStyled(bool styled) {
  if (styled == styled_) return;
  styled_ = styled;
  rebuild();
  emit styledChanged();
}

void TextPiecesModel::setLinkColor(const QColor& color) {
  if (color == linkColor_) return;
  linkColor_ = color;
  if (styled_) rebuild();
  emit linkColorChanged();
}

bool TextPiecesModel::held() const { return shown_.size() == limit_ && limit_ < pieces_.size(); }

void TextPiecesModel::showAll() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  limit_ = pieces_.size();
  if (!complete()) timer_.start();
  announce(wasHeld, wasComplete);
}

int TextPiecesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TextPiecesModel::data(const QModelIndex& index, int role) const {
  if (role != PieceRole || !index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  return shown_[static_cast<std::size_t>(index.row())];
}

QHash<int, QByteArray> TextPiecesModel::roleNames() const { return {{PieceRole, "piece"}}; }

void TextPiecesModel::rebuild() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  timer_.stop();
  beginResetModel();
  shown_.clear();
  utf8_ = text_.toStdString();
  pieces_ = TextPieces::split(utf8_);
  limit_ = TextPieces::countCovering(pieces_);
  endResetModel();
  // The first piece shows with the page itself; the others follow step by step.
  if (!pieces_.empty()) revealOne();
  if (shown_.size() < limit_) timer_.start();
  announce(wasHeld, wasComplete);
}

void TextPiecesModel::revealStep() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  QElapsedTimer clock;
  clock.start();
  do {
    revealOne();
  } while (shown_.size() < limit_ && clock.elapsed() < stepBudgetMs);
  if (shown_.size() < limit_) timer_.start();
  announce(wasHeld, wasComplete);
}

void TextPiecesModel::revealOne() {
  const int row = static_cast<int>(shown_.size());
  beginInsertRows(QModelIndex(), row, row);
  shown_.push_back(rendered(pieces_[shown_.size()]));
  endInsertRows();
}

QString TextPiecesModel::rendered(std::string_view piece) const {
  if (!styled_) return QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
  const std::string styled = InlineMarkdown::toRichText(piece);
  // The style sheet is ours; the body is the formatter's escaped markup.
  // Runs of spaces stay as written, as in the plain form.
  QString sheet = QStringLiteral("code { font-family: '%1'; }").arg(QLatin1String(TextStyles::kMonoFamily));
  if (linkColor_.isValid())
    sheet += QStringLiteral(" a { color: %1; }")
                 .arg(linkColor_.name(linkColor_.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
  return QStringLiteral("<html><head><style>") + sheet +
         QStringLiteral("</style></head><body style=\"white-space: pre-wrap\">") +
         QString::fromUtf8(styled.data(), static_cast<qsizetype>(styled.size())) + QStringLiteral("</body></html>");
}

void TextPiecesModel::announce(bool wasHeld, bool wasComplete) {
  if (held() != wasHeld) emit heldChanged();
  if (complete() != wasComplete) emit completeChanged();
}

}  // namespace tarnwick
