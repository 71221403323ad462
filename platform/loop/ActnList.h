// The form library's actions and action lists, non-visual part: an action
// holds a command's caption, category, state, image index, shortcut and
// handlers; its clients (menu items, controls) follow it through action
// links. An action list groups actions, with the images they refer to, and
// may handle their execution and update itself.
//
// - Execute runs, until one answers handled: the action list's OnExecute,
//   the application's (when a form library is there), the action's own
//   OnExecute, then the application's dispatch to its forms. An AutoCheck
//   action toggles Checked first. A suspended list executes nothing.
// - Update: the same chain with OnUpdate. The form library calls it in its
//   idle pass for the clients that show; its dispatch disables an enabled
//   action that nobody handles and that has no OnExecute (DisableIfNoHandler).
// - Setting a property tells every client (TActionLink's setters); a client
//   whose property differs from the action's keeps its own (IsXLinked).
// - Checking an action with a GroupIndex above 0 unchecks the other actions
//   of its list with that group index.
#pragma once

#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/loop/ImgList.h"
#include "platform/loop/Component.h"

class TBasicAction;
class TContainedAction;
class TCustomActionList;

using TShortCut = uint16_t;

// The application's part in running and updating actions. The form library's
// application registers itself; without one (a program without windows),
// actions run their lists' and their own handlers only.
class TActionDispatch {
 public:
  // Before the action's own handler (the application's OnActionExecute/Update).
  virtual bool ExecuteAction(TBasicAction* action) = 0;
  virtual bool UpdateAction(TBasicAction* action) = 0;
  // After it: the forms' turn.
  virtual bool DispatchExecute(TBasicAction* action) = 0;
  virtual bool DispatchUpdate(TBasicAction* action) = 0;

 protected:
  ~TActionDispatch() = default;
};
// The dispatch in place (none by default); setting none removes it.
void SetActionDispatch(TActionDispatch* dispatch);
TActionDispatch* ActionDispatch();

// The client side of an action: the client's object keeps one.
class TBasicActionLink : public TObject {
 public:
  explicit TBasicActionLink(TObject* client) : client_(client) {}
  ~TBasicActionLink() override;

  TObject* Client() const { return client_; }
  TBasicAction* Action() const { return action_; }
  virtual void SetAction(TBasicAction* action);
  // The action's Execute with the client as its component.
  virtual bool Execute(TComponent* target = nullptr);
  // The action's Update.
  virtual bool Update();
  // Whether the client's OnClick is the action's OnExecute.
  virtual bool IsOnExecuteLinked() const { return true; }

  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  // The action changed (a property, or it went away: Action() is none then).
  virtual void Change();

 private:
  TObject* client_;
  TBasicAction* action_ = nullptr;
};

class TBasicAction : public TComponent {
  NV_OBJET(TBasicAction, TComponent);

 public:
  explicit TBasicAction(TComponent* owner);
  ~TBasicAction() override;

  // True when a handler ran.
  virtual bool Execute();
  virtual bool Update();
  virtual bool HandlesTarget(TObject* target);
  virtual void ExecuteTarget(TObject* target);
  virtual void UpdateTarget(TObject* target);
  // The client that executes the action now (a menu item, a button), or none.
  TComponent* ActionComponent() const { return actionComponent_; }
  void SetActionComponent(TComponent* c) { actionComponent_ = c; }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);
  int ClientCount() const { return static_cast<int>(links_.size()); }
  TBasicActionLink* Clients(int i) const { return links_.at(static_cast<size_t>(i)); }

 protected:
  // Every client is told.
  virtual void Change();
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TBasicActionLink*> links_;
  TComponent* actionComponent_ = nullptr;
};

class TContainedAction : public TBasicAction {
  NV_OBJET(TContainedAction, TBasicAction);

 public:
  using TBasicAction::TBasicAction;
  ~TContainedAction() override;

  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* list);
  const String& Category() const { return category_; }
  void SetCategory(StringView c);
  // The position in its list (-1 without one).
  int Index() const;
  void SetIndex(int index);

  bool Execute() override;
  bool Update() override;

 private:
  friend class TCustomActionList;
  TCustomActionList* actionList_ = nullptr;
  String category_;
};

class TActionLink;

class TCustomAction : public TContainedAction {
  NV_OBJET(TCustomAction, TContainedAction);

 public:
  explicit TCustomAction(TComponent* owner);

  const String& Caption() const { return caption_; }
  void SetCaption(StringView v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  const String& Hint() const { return hint_; }
  void SetHint(StringView v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; }
  // Updated without anybody handling it and without an OnExecute, the
  // action disables itself (the form library's dispatch does it).
  bool DisableIfNoHandler() const { return disableIfNoHandler_; }
  void SetDisableIfNoHandler(bool v) { disableIfNoHandler_ = v; }

  bool Execute() override;
  bool Update() override;

 private:
  template <class F>
  void Tell(F f);
  String caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  String hint_;
  int imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  int groupIndex_ = 0;
  bool autoCheck_ = false;
  int helpContext_ = 0;
  bool disableIfNoHandler_ = true;
  bool checking_ = false;
};

class TAction : public TCustomAction {
  NV_OBJET(TAction, TCustomAction);

 public:
  using TCustomAction::TCustomAction;
};

// The link of a client that shows a TCustomAction: each setter gives the
// client the action's value, when the client's property is linked.
class TActionLink : public TBasicActionLink {
 public:
  using TBasicActionLink::TBasicActionLink;
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsVisibleLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsGroupIndexLinked() const;
  virtual bool IsAutoCheckLinked() const;
  virtual void SetCaption(StringView) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetVisible(bool) {}
  virtual void SetHint(StringView) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetAutoCheck(bool) {}
  // The action as a TCustomAction, or none.
  TCustomAction* CustomAction() const;
};

NV_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled);

using TActionEvent = TDelegate<void(TBasicAction* action, bool& handled)>;

class TCustomActionList : public TComponent {
  NV_OBJET(TCustomActionList, TComponent);

 public:
  explicit TCustomActionList(TComponent* owner);
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int index) const { return actions_.at(static_cast<size_t>(index)); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  TActionListState State() const { return state_; }
  void SetState(TActionListState s);

  // The list's OnExecute (handled: the action's own is not run).
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);
  // Executes the enabled action with this shortcut (after updating it); true when one ran.
  virtual bool IsShortCut(TShortCut shortCut);

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TContainedAction;
  void AddAction(TContainedAction* action);
  void RemoveAction(TContainedAction* action);
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
  TActionListState state_ = asNormal;
};

class TActionList : public TCustomActionList {
  NV_OBJET(TActionList, TCustomActionList);

 public:
  using TCustomActionList::TCustomActionList;
};
