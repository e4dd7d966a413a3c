// LockRank - the ranks and names of the engine's ranked locks.
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

using Rank = common::LockOrder::Rank;

// Gives each ranked lock its number and a readable name. The numbers alone decide what may nest,
// not the order of these lines: a thread holding 50 may go on to 60 or 75, but not back to 40.
// Changing a number therefore changes which nestings the debug check accepts wherever that lock is
// used.
const Rank LockRank::RUNNING{10, "world manager's running lock"};
const Rank LockRank::EVENT_DISPATCHER{20, "event dispatcher's lock"};
const Rank LockRank::LISTENER_CHILDREN{24, "event listener's children list"};
const Rank LockRank::CALLBACK_LIST{26, "event listener's callback list"};
const Rank LockRank::CURRENT_TARGETS{28, "event dispatcher's current targets"};
const Rank LockRank::PROCESSOR_STOP{30, "processor manager's stop lock"};
const Rank LockRank::PROCESSOR_PAUSE{31, "processor manager's pause lock"};
const Rank LockRank::INPUT_MANAGER{33, "input manager's lock"};
const Rank LockRank::INPUT_DEVICES{34, "input manager's device registry"};
const Rank LockRank::ANIMATION_UPDATE{36, "animation manager's update lock"};
const Rank LockRank::PHYSICS_STOP{37, "physics manager's stop lock"};
const Rank LockRank::PHYSICS_PAUSE{38, "physics manager's pause lock"};
// Below the scene graph's ranks because a physics iteration holds it while writing back to
// objects, for example 39, then a transform lock at 60.
const Rank LockRank::COLLISION_MAP{39, "collision manager's dynamics-system map"};
const Rank LockRank::ROOT_LIST{40, "world manager's root-list lock"};
const Rank LockRank::CHILDREN{50, "world object's children lock"};
const Rank LockRank::TRANSFORM{60, "world object's transform lock"};
const Rank LockRank::COMPONENT_TABLE{70, "world object's component table"};
// A component's unranked update lock belongs between 70 and 72, so a setter may run under the
// component table but not under this lock.
const Rank LockRank::COMPONENT{72, "component's own lock"};
const Rank LockRank::SUB_COMPONENTS{75, "component's sub-component list"};
const Rank LockRank::RENDER_COMPONENTS{78, "world object's render-component list"};
const Rank LockRank::ANIMATION_OPERATION{79, "animation component's operation lock"};
const Rank LockRank::PROCESSOR_ARMING{80, "processor manager's arming lock"};
const Rank LockRank::ARMING_COLLECTION{81, "arming collection's condition list"};
const Rank LockRank::ARMED_LIST{82, "processor manager's armed or triggered list"};
const Rank LockRank::TRIGGER_COLLECTION{83, "processor's trigger collection"};
const Rank LockRank::ARMING_CONDITION{84, "arming condition's own or event lock"};
const Rank LockRank::DYNAMICS_FEED{91, "dynamics system's feed lock"};
const Rank LockRank::DYNAMICS_SYSTEM{92, "dynamics system's own lock"};
const Rank LockRank::DYNAMICS_UPDATE{93, "dynamics system's update lock"};
const Rank LockRank::BULLET_WORLD{94, "Bullet system's world lock"};
const Rank LockRank::DYNAMICS_LISTS{95, "dynamics system's lists"};
// The three element locks share 100 because going live walks down the tree: a parent's child list
// is held while the child takes its live-count lock and then its own child list. With 100 for live
// counts and 101 for child lists, that first step down would fall in rank.
const Rank LockRank::ELEMENT_UPDATE{100, "component element's update lock"};
const Rank LockRank::ELEMENT_CHILDREN{100, "component element's child list"};
const Rank LockRank::ELEMENT_LIVE_COUNT{100, "component element's live-count lock"};
const Rank LockRank::COLLIDABLE_SHAPE{102, "Bullet collidable's shape lock"};
const Rank LockRank::COLLIDABLE_WRITE_BACK{102, "Bullet collidable's write-back lock"};
const Rank LockRank::OBJECT_LISTENERS{180, "world object's listener list"};
// Listeners are told while a setter still holds the component's update lock, so this must rank
// above that lock's place at 70 to 72.
const Rank LockRank::COMPONENT_LISTENERS{182, "component's listener list"};
const Rank LockRank::DYNAMICS_RUNNING{183, "dynamics system's running lock"};
const Rank LockRank::ANIMATION_ACTIVE_LIST{184, "animation manager's active list"};
const Rank LockRank::ANIMATION_CLIPS{184, "animation component's clips"};
const Rank LockRank::PROCESSOR{185, "processor's own lock"};
const Rank LockRank::AUDIO_DEVICE{186, "audio back end's device lock"};
const Rank LockRank::AUDIO_HEAD{188, "audio manager's head lock"};
const Rank LockRank::AUDIO_ACTIVE{188, "audio back end's active lock"};
const Rank LockRank::CALLBACK_MAP{190, "event listener's callback map"};
// The highest rank, so an operation can be queued under any other ranked lock, such as an
// element's update lock at 100.
const Rank LockRank::OPERATION_QUEUE{200, "deferred-operation queue"};

}  // namespace engine
}  // namespace orvane
