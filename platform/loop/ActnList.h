// The form library's actions and action lists, non-visual part: an action
// carries a caption, a category, its enabled, visible and checked states and
// an image index, and runs its handlers; the clients linked to it (menu items)
// follow its changes. An action list holds actions in order, with the images
// they refer to.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/loop/Component.h"

class TActionList;
class TCustomImageList;
class TAction;

// What follows an action: told after each change of one of its properties,
// and when it goes away.
class TActionClient {
 public:
  virtual void ActionChanged(TAction* action) = 0;
  virtual void ActionDestroyed(TAction* action) = 0;

 protected:
  ~TActionClient() = default;
};

class TAction : public TComponent {
  NV_OBJET(TAction, TComponent);

 public:
  explicit TAction(TComponent* owner);
  ~TAction() override;

  const String& Caption() const { return caption_; }
  void SetCaption(StringView caption);
  const String& Category() const { return category_; }
  void SetCategory(StringView category);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t index);
  const String& Hint() const { return hint_; }
  void SetHint(StringView hint);

  // The list the action belongs to; setting it takes the action from its
  // previous list (none: no list).
  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* list);

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // The standard update: OnUpdate with the action as sender; true when a
  // handler ran.
  virtual bool Update();
  // OnExecute when the action is enabled; true when a handler ran.
  virtual bool Execute();

  void AddClient(TActionClient* client);
  void RemoveClient(TActionClient* client);

 private:
  friend class TActionList;
  void Changed();

  String caption_;
  String category_;
  String hint_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  int32_t imageIndex_ = -1;
  TActionList* actionList_ = nullptr;
  std::vector<TActionClient*> clients_;
};

class TActionList : public TComponent {
  NV_OBJET(TActionList, TComponent);

 public:
  explicit TActionList(TComponent* owner) : TComponent(owner) {}
  ~TActionList() override;

  int32_t ActionCount() const { return static_cast<int32_t>(actions_.size()); }
  TAction* Actions(int32_t index) const { return actions_.at(static_cast<size_t>(index)); }
  // The images the actions' indexes refer to (not owned), or none.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TAction;
  std::vector<TAction*> actions_;
  TCustomImageList* images_ = nullptr;
};
