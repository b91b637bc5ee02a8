#include "TextPiecesModel.h"

#include <QElapsedTimer>
#include <QStringView>

#include <algorithm>
#include <cstdint>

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

bool TextPiecesModel::held() const { return shown_ == limit_ && (limit_ < pieces_.size() || !cutAll()); }

void TextPiecesModel::showAll() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  limit_ = SIZE_MAX;
  if (!complete()) timer_.start();
  announce(wasHeld, wasComplete);
}

int TextPiecesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_);
}

QVariant TextPiecesModel::data(const QModelIndex& index, int role) const {
  if (role != PieceRole || !index.isValid()) return {};
  return pieceAt(index.row());
}

QString TextPiecesModel::pieceAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= shown_) return {};
  const auto [begin, size] = pieces_[static_cast<std::size_t>(row)];
  return rendered(std::string_view(utf8_).substr(begin, size));
}

QHash<int, QByteArray> TextPiecesModel::roleNames() const { return {{PieceRole, "piece"}}; }

void TextPiecesModel::rebuild() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  timer_.stop();
  beginResetModel();
  shown_ = 0;
  utf8_.clear();
  utf8_.shrink_to_fit();
  converted_ = 0;
  cutFrom_ = 0;
  pieces_.clear();
  // Twice what is shown first, in UTF-16 units: at least that many bytes, so
  // the pieces cut cover what is shown at first and tell whether more waits.
  extend(2 * static_cast<qsizetype>(TextPieces::firstShownBytes));
  std::vector<std::string_view> cut;
  for (const auto& [begin, size] : pieces_) cut.emplace_back(utf8_.data() + begin, size);
  limit_ = TextPieces::countCovering(cut);
  endResetModel();
  // The first piece shows with the page itself; the others follow step by step.
  if (!pieces_.empty()) revealOne();
  if (shown_ < limit_ && !complete()) timer_.start();
  announce(wasHeld, wasComplete);
}

bool TextPiecesModel::extend(qsizetype units) {
  if (cutAll()) return false;
  qsizetype end = std::min(text_.size(), converted_ + units);
  // A surrogate pair is converted whole.
  if (end < text_.size() && end > converted_ && text_.at(end - 1).isHighSurrogate()) --end;
  if (end > converted_) {
    utf8_ += QStringView(text_).sliced(converted_, end - converted_).toUtf8().toStdString();
    converted_ = end;
  }
  const std::string_view rest = std::string_view(utf8_).substr(cutFrom_);
  const bool last = converted_ == text_.size();
  cutFrom_ = utf8_.size();
  for (const std::string_view piece : TextPieces::split(rest)) {
    const std::size_t begin = static_cast<std::size_t>(piece.data() - utf8_.data());
    // A piece is cut from the bytes of its window and the one after it: one
    // whose window reaches the converted end is cut again once more is
    // converted, as the whole text would have cut it. (The tail is such a
    // piece, so the bytes left over always start a piece.)
    if (!last && begin + TextPieces::pieceBytes >= utf8_.size()) {
      cutFrom_ = begin;
      break;
    }
    pieces_.emplace_back(begin, piece.size());
  }
  return true;
}

void TextPiecesModel::revealStep() {
  const bool wasHeld = held();
  const bool wasComplete = complete();
  QElapsedTimer clock;
  clock.start();
  do {
    if (shown_ == pieces_.size() && !extend(16 * static_cast<qsizetype>(TextPieces::pieceBytes))) break;
    if (shown_ < pieces_.size()) revealOne();
  } while (shown_ < limit_ && !complete() && clock.elapsed() < stepBudgetMs);
  if (shown_ < limit_ && !complete()) timer_.start();
  announce(wasHeld, wasComplete);
}

void TextPiecesModel::revealOne() {
  const int row = static_cast<int>(shown_);
  beginInsertRows(QModelIndex(), row, row);
  ++shown_;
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
