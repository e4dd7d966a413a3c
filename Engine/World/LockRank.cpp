// LockRank - the ranks and names of the engine's ranked locks.
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

using Rank = common::LockOrder::Rank;

const Rank LockRank::RUNNING{10, "world manager's running lock"};
const Rank LockRank::EVENT_DISPATCHER{20, "event dispatcher's lock"};
const Rank LockRank::LISTENER_CHILDREN{24, "event listener's children list"};
const Rank LockRank::CALLBACK_LIST{26, "event listener's callback list"};
const Rank LockRank::CURRENT_TARGETS{28, "event dispatcher's current targets"};
const Rank LockRank::INPUT_MANAGER{30, "input manager's lock"};
const Rank LockRank::INPUT_DEVICES{32, "input manager's device registry"};
const Rank LockRank::ROOT_LIST{40, "world manager's root-list lock"};
const Rank LockRank::CHILDREN{50, "world object's children lock"};
const Rank LockRank::TRANSFORM{60, "world object's transform lock"};
const Rank LockRank::COMPONENT_TABLE{70, "world object's component table"};
const Rank LockRank::COMPONENT{72, "component's own lock"};
const Rank LockRank::SUB_COMPONENTS{75, "component's sub-component list"};
const Rank LockRank::RENDER_COMPONENTS{78, "world object's render-component list"};
const Rank LockRank::ELEMENT_UPDATE{90, "component element's update lock"};
const Rank LockRank::ELEMENT_CHILDREN{90, "component element's child list"};
const Rank LockRank::ELEMENT_LIVE_COUNT{90, "component element's live-count lock"};
const Rank LockRank::OBJECT_LISTENERS{180, "world object's listener list"};
const Rank LockRank::COMPONENT_LISTENERS{182, "component's listener list"};
const Rank LockRank::CALLBACK_MAP{190, "event listener's callback map"};
const Rank LockRank::OPERATION_QUEUE{200, "deferred-operation queue"};

}  // namespace engine
}  // namespace orvane
