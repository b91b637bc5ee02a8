/*
 * Keeps no resolved values: card() and sheet() build a fresh ShadowValue from their token at each
 * read, and appearance changes are relayed so that bindings read again.
 */
#include "Shadow.h"

#include <QVariantMap>

#include "AppAppearance.h"

namespace tarnwick {

Shadow::Shadow(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &Shadow::changed);
}

ShadowValue Shadow::resolved(const ShadowToken& token) {
  ShadowValue v;
  v.color = resolve(token.color, AppAppearance::instance()->appearance());
  v.radius = token.radius;
  v.x = token.x;
  v.y = token.y;
  // Layers carry the opaque colour; their opacities sum to the token's alpha.
  for (const Shadows::Layer& layer : Shadows::layers(token.radius, v.color.alphaF())) {
    // Maps in a variant list reach QML as plain objects with spread and opacity properties.
    v.layers.append(QVariantMap{{QStringLiteral("spread"), layer.spread}, {QStringLiteral("opacity"), layer.opacity}});
  }
  return v;
}

ShadowValue Shadow::card() const { return resolved(Shadows::card); }
ShadowValue Shadow::sheet() const { return resolved(Shadows::sheet); }

}  // namespace tarnwick
