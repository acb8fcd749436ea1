/*
 * Implements the factory function, which passes straight to the type's own creator.
 */
#include "QuelvinCentral/slice/FeatureAgentRunnability.h"

namespace QuelvinCentral {

Ptr<FeatureAgentRunnability> featureAgentRunnabilityFactory() {
  return FeatureAgentRunnability::FeatureAgentRunnabilityIs();
}

}  // namespace QuelvinCentral
