// The entity framework. A class states its attributes with the macros of zun/Attributes.h and
// zun/StateMachine.h; mutators, notifications, allocation and reflection follow from that.
#pragma once

#include "platform/zun/Activity.h"
#include "platform/zun/Attributes.h"
#include "platform/zun/Collections.h"
#include "platform/zun/Dir.h"
#include "platform/zun/Entity.h"
#include "platform/zun/Errors.h"
#include "platform/zun/Log.h"
#include "platform/zun/StateMachine.h"
#include "platform/zun/Text.h"
#include "platform/zun/Type.h"
