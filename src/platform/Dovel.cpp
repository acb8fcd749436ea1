/*
 * Ties each subscriber to at most one publisher, and keeps running deliveries valid while the
 * subscriber list changes under them.
 */
#include "platform/Dovel.h"

namespace Dovel {

Node::~Node() = default;

void Node::lastUserGone() {
  delete this;
}

Publisher* Node::publisher() const {
  return nullptr;
}

void Subscriber::unsubscribe() {
  if (publisher_) publisher_->subscriberRemove(*this);
}

void Publisher::subscriberAdd(Subscriber& subscriber) {
  if (subscriber.publisher_ == this) return;
  subscriber.unsubscribe();
  subscriber.publisher_ = this;
  subscriber.serial_ = ++lastSerial_;
  subscribers_.append(subscriber);
}

void Publisher::subscriberRemove(Subscriber& subscriber) {
  if (subscriber.publisher_ != this) return;
  // Each nested delivery that is about to visit this subscriber must step past it before the
  // unlink loses its successor.
  for (Delivery* delivery = innermost_; delivery; delivery = delivery->outer) {
    if (delivery->next == &subscriber) delivery->next = subscribers_.after(subscriber);
  }
  subscriber.unlink();
  subscriber.publisher_ = nullptr;
}

}  // namespace Dovel
