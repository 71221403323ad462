/*
 * Runs commands and keeps their clients in step with them. An action holds raw pointers to the
 * links registered on it and each link points back, so whichever side dies first clears the other;
 * actions and their list are tied the same way. A property setter on TCustomAction walks the
 * links, stores the value, then calls Change, which fires each link's OnChange. Execute and Update
 * climb from TCustomAction's state checks to TContainedAction's chain of handlers, which stops at
 * the first true answer.
 */
#include "platform/loop/ActnList.h"

#include <algorithm>

namespace {
// Shared by all actions and not owned here; it may be null, so each use tests it first.
TActionDispatch* g_actionDispatch = nullptr;
}  // namespace

void SetActionDispatch(TActionDispatch* dispatch) { g_actionDispatch = dispatch; }
TActionDispatch* ActionDispatch() { return g_actionDispatch; }

// ---------------------------------------------------------------------------
// Links

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* action) {
  if (action == action_) return;
  // The old action must drop this link before the pointer moves, or it would go on notifying a
  // link that no longer follows it.
  if (action_) action_->UnRegisterChanges(this);
  action_ = action;
  if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* target) {
  if (!action_) return false;
  TComponentRef<TBasicAction> action(action_);
  action_->SetActionComponent(target);
  // Clears the component however Execute ends, by return or by exception. It goes through the
  // local reference, not action_, because a handler may free the action or point the link
  // elsewhere.
  struct Reset {
    TComponentRef<TBasicAction>& a;
    ~Reset() {
      if (a) a->SetActionComponent(nullptr);
    }
  } reset{action};
  return action_->Execute();
}

bool TBasicActionLink::Update() { return action_ && action_->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(this);
}

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// This and the tests below accept any TCustomAction; a derived link can narrow them, for instance
// by comparing the client's own value with the action's.
bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsAutoCheckLinked() const { return CustomAction() != nullptr; }

// ---------------------------------------------------------------------------
// TBasicAction

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
  Destroying();
  // The clients let the action go.
  while (!links_.empty()) {
    // The link is taken out and its pointer cleared before Change runs, so a handler that deletes
    // the link does not call back into this dying action. Reading links_ afresh each pass allows
    // for handlers that remove other links.
    TBasicActionLink* link = links_.back();
    links_.pop_back();
    link->action_ = nullptr;
    link->Change();
  }
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  // A link registered twice is kept once, so it hears each change once.
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) { std::erase(links_, link); }

void TBasicAction::Change() {
  // A handler may add or delete links during the walk. The copy keeps the iteration valid, and a
  // pointer is looked up in the live list before it is used.
  const std::vector<TBasicActionLink*> links = links_;
  for (TBasicActionLink* l : links)
    if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->Change();
}

void TBasicAction::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == actionComponent_) actionComponent_ = nullptr;
}

// ---------------------------------------------------------------------------
// TContainedAction

TContainedAction::~TContainedAction() {
  Destroying();
  if (actionList_) actionList_->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* list) {
  if (list == actionList_) return;
  // RemoveAction clears actionList_ and AddAction sets it, so a null list just leaves the action
  // without one. Each of the two lists fires its own OnChange.
  if (actionList_) actionList_->RemoveAction(this);
  if (list) list->AddAction(this);
}

void TContainedAction::SetCategory(StringView c) {
  if (c == category_) return;
  category_ = String(c);
  if (actionList_ && actionList_->OnChange) actionList_->OnChange(actionList_);
}

int TContainedAction::Index() const {
  if (!actionList_) return -1;
  const auto& list = actionList_->actions_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TContainedAction::SetIndex(int index) {
  if (!actionList_) return;
  auto& list = actionList_->actions_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The range is taken after the removal, so the index is the final position. With A, B, C, moving
  // A to 2 gives B, C, A; 9 is also cut to 2, and -1 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  if (g_actionDispatch && g_actionDispatch->ExecuteAction(this)) return true;
  // The qualified call runs only the action's own OnExecute; an unqualified one would re-enter
  // this override. Having a handler counts as handled, so the forms' dispatch is reached only
  // without one.
  if (TBasicAction::Execute()) return true;
  return g_actionDispatch && g_actionDispatch->DispatchExecute(this);
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  if (g_actionDispatch && g_actionDispatch->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return g_actionDispatch && g_actionDispatch->DispatchUpdate(this);
}

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::TCustomAction(TComponent* owner) : TContainedAction(owner) {}

template <class F>
void TCustomAction::Tell(F f) {
  // Links that are not TActionLink are skipped. ClientCount is read at each pass, so a setter that
  // removes a link cannot push the index past the end.
  for (int i = 0; i < ClientCount(); ++i)
    if (auto* link = dynamic_cast<TActionLink*>(Clients(i))) f(*link);
}

void TCustomAction::SetCaption(StringView v) {
  if (v == caption_) return;
  // Clients are told before caption_ changes, so that a link comparing values still sees the old
  // one. Going from "Open" to "Save", a client showing "Open" matches and follows; with "Save"
  // stored first it would look unlinked. The other setters keep this order.
  Tell([&](TActionLink& l) {
    if (l.IsCaptionLinked()) l.SetCaption(v);
  });
  caption_ = String(v);
  Change();
}

void TCustomAction::SetChecked(bool v) {
  if (v == checked_ || checking_) return;
  // While set, a client that answers its own update by calling SetChecked again is ignored, which
  // stops the echo.
  checking_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{checking_};
  Tell([&](TActionLink& l) {
    if (l.IsCheckedLinked()) l.SetChecked(v);
  });
  // Stored before the group is walked. The others receive false, which never enters the group
  // loop, so the recursion ends one level down.
  checked_ = v;
  // One checked action per group of its list.
  if (v && groupIndex_ > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i)))
        if (other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
  Change();
}

void TCustomAction::SetEnabled(bool v) {
  if (v == enabled_) return;
  if (ActionList() && ActionList()->State() == asSuspended) {
    // In a suspended list the value is only stored: neither the links' setters nor Change run.
    enabled_ = v;
    return;
  }
  Tell([&](TActionLink& l) {
    if (l.IsEnabledLinked()) l.SetEnabled(v);
  });
  enabled_ = v;
  Change();
}

void TCustomAction::SetVisible(bool v) {
  if (v == visible_) return;
  Tell([&](TActionLink& l) {
    if (l.IsVisibleLinked()) l.SetVisible(v);
  });
  visible_ = v;
  Change();
}

void TCustomAction::SetHint(StringView v) {
  if (v == hint_) return;
  Tell([&](TActionLink& l) {
    if (l.IsHintLinked()) l.SetHint(v);
  });
  hint_ = String(v);
  Change();
}

void TCustomAction::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  Tell([&](TActionLink& l) {
    if (l.IsImageIndexLinked()) l.SetImageIndex(v);
  });
  imageIndex_ = v;
  Change();
}

void TCustomAction::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  Tell([&](TActionLink& l) {
    if (l.IsShortCutLinked()) l.SetShortCut(v);
  });
  shortCut_ = v;
  Change();
}

void TCustomAction::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  Tell([&](TActionLink& l) {
    if (l.IsGroupIndexLinked()) l.SetGroupIndex(v);
  });
  groupIndex_ = v;
  Change();
}

void TCustomAction::SetAutoCheck(bool v) {
  if (v == autoCheck_) return;
  Tell([&](TActionLink& l) {
    if (l.IsAutoCheckLinked()) l.SetAutoCheck(v);
  });
  autoCheck_ = v;
  Change();
}

bool TCustomAction::Update() {
  if (ActionList()) {
    if (ActionList()->State() == asSuspended) return false;
    if (ActionList()->State() == asSuspendedEnabled) {
      // In this state an update forces the action enabled and asks no handler.
      SetEnabled(true);
      return false;
    }
  }
  return TContainedAction::Update();
}

bool TCustomAction::Execute() {
  if (ActionList() && ActionList()->State() != asNormal) return false;
  TComponentRef<TCustomAction> alive(this);
  // Updating first lets OnUpdate refresh Enabled just before it is tested. A handler may also free
  // the action, hence the check of alive before any member is read.
  Update();
  if (!alive || !enabled_) return false;
  // With group 0 each run toggles Checked. In group 3 an unchecked action becomes checked, and a
  // checked one stays so, like a radio button. This precedes the handlers, so they see the new
  // state.
  if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
  return TContainedAction::Execute();
}

// ---------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) {}

TCustomActionList::~TCustomActionList() {
  Destroying();
  // Actions can outlive the list; without this their destructors would call RemoveAction on freed
  // memory.
  for (TContainedAction* a : actions_) a->actionList_ = nullptr;
  actions_.clear();
  if (images_) RemoveFreeNotification(images_);
}

void TCustomActionList::AddAction(TContainedAction* action) {
  actions_.push_back(action);
  action->actionList_ = this;
  if (OnChange) OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  std::erase(actions_, action);
  action->actionList_ = nullptr;
  if (!IsDestroying() && OnChange) OnChange(this);
}

void TCustomActionList::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  if (images_) RemoveFreeNotification(images_);
  images_ = images;
  if (images_) FreeNotification(images_);
  if (OnChange) OnChange(this);
}

void TCustomActionList::SetState(TActionListState s) {
  if (s == state_) return;
  // Stored before the actions are enabled: SetEnabled reads the list's state, and if it still
  // found asSuspended it would store the value without telling the clients.
  state_ = s;
  if (s == asSuspendedEnabled)
    for (TContainedAction* a : actions_)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  // Stays false unless the handler sets it, so a handler that merely observes lets the chain go
  // on.
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
  // 0 is the value of an action without a shortcut, so it must not match here.
  if (shortCut == 0 || state_ != asNormal) return false;
  const std::vector<TContainedAction*> list = actions_;
  for (TContainedAction* a : list) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != shortCut) continue;
    ca->Execute();
    return true;
  }
  return false;
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) {
    // Cleared before OnChange, so that handlers reading Images() do not get the list being
    // removed.
    images_ = nullptr;
    if (!IsDestroying() && OnChange) OnChange(this);
  }
}
