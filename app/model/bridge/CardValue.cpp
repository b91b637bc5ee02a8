/*
 * Converts a task card into the typed values QML draws, with each derived text computed once here
 * rather than in the delegates. The quick look builds on the card's own value and adds its extras
 * flag and accessible texts.
 */
#include "model/bridge/CardValue.h"

#include "data/Enums.h"
#include "loading/DrawnText.h"
#include "model/bridge/VariantValues.h"
#include "model/components/CardTexts.h"
#include "model/screens/PeekTexts.h"

namespace tarnwick {

CardValue CardValue::of(const TaskCardVM& vm) {
  using VariantValues::text;
  // The texts derived from the title read the title as drawn; only a title
  // too long to draw pays for the copy.
  const std::string title = DrawnText::title(vm.title);
  std::optional<TaskCardVM> copy;
  // Only the lengths are compared, which relies on DrawnText::title changing the length whenever
  // it changes the text.
  if (title.size() != vm.title.size()) {
    copy = vm;
    copy->title = title;
  }
  // Everything below must read this reference and not vm, or the title and the texts derived from
  // it could disagree.
  const TaskCardVM& card = copy ? *copy : vm;

  CardValue value;
  value.id = text(card.id);
  value.key = text(card.key);
  value.title = text(card.title);
  value.priorityLabel = text(card.priorityLabel);
  value.isBug = card.isBug;
  value.severityLabel = text(card.severityLabel);
  value.showsSeverity = CardTexts::showsSeverity(card);
  value.actor = ActorValue(card.actor);
  value.filesCount = card.filesCount;
  value.filesText = text(CardTexts::filesText(card.filesCount));
  value.status = text(std::string(toText(card.status)));
  value.statusTitle = text(std::string(displayName(card.status)));
  value.isDone = card.status == TaskStatus::done;
  value.isWorking = card.isWorking;
  value.workingText = text(CardTexts::workingLine(card));
  value.blocked = card.blocked;
  for (const std::string& tag : DrawnText::tags(card.tags)) value.tags.push_back(text(tag));
  value.milestoneName = text(card.milestoneName);
  value.usageText = text(card.usageText);
  value.accessibleName = text(CardTexts::accessibilityLabel(card));
  value.accessibleValue = text(CardTexts::accessibilityValue(card));
  return value;
}

CardPeekValue CardPeekValue::of(const TaskCardVM& card) {
  CardPeekValue peek;
  peek.valid = true;
  peek.card = CardValue::of(card);
  peek.showsExtras = PeekTexts::showsExtras(card);
  // CardValue::of keeps its shortened title to itself, so the label needs its own copy with the
  // drawn title; the extras check and the accessible value read the card as given.
  TaskCardVM drawn = card;
  drawn.title = DrawnText::title(card.title);
  peek.accessibleLabel = VariantValues::text(PeekTexts::accessibleLabel(drawn));
  peek.accessibleValue = VariantValues::text(PeekTexts::accessibleValue(card));
  return peek;
}

}  // namespace tarnwick
