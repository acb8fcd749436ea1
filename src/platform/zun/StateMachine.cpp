/*
 * Tells an owner's attachments, which join its list as they are constructed, when one of its two
 * flags changes; setting a flag to the value it has tells nobody.
 */
#include "platform/zun/StateMachine.h"

namespace Zun {

Attachment::Attachment(Owner& owner) : owner_(owner) {
  owner.attachments_.append(*this);
}

void Owner::hasNotificationActiveIs(bool active) {
  if (std::exchange(notificationActive_, active) != active) tellAttachments();
}

void Owner::zunDoZombieReactors(bool zombie) {
  if (std::exchange(zombie_, zombie) != zombie) tellAttachments();
}

void Owner::tellAttachments() {
  for (Attachment* member = attachments_.first(); member; member = attachments_.after(*member)) {
    member->handleOwnerReacting(isReacting());
  }
}

void Owner::zunReleaseChildren() {
  for (Attachment* member = attachments_.first(); member; member = attachments_.after(*member)) {
    member->releaseChildren();
  }
}

void StateMachine::lastUserGone() {
  hasNotificationActiveIs(false);
  // Keeps isReacting false even if notifications are switched on again later.
  zunDoZombieReactors(true);
  Node::lastUserGone();
}

}  // namespace Zun
