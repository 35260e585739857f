// The hand-over of a manager's Init to GameManager, the same for every manager that carries the
// InitFromGameManager flag:
//   Awake: claim the manager's own Instance if it is free, then HandInitToGameManager(*this);
//   Start: InitIfSelfManaged(*this);
//   Init:  the manager's real set-up.
#pragma once

#include "frame/game_manager.h"

namespace frame {

template <class T>
void HandInitToGameManager(T& manager) {
  if (!manager.InitFromGameManager) return;
  if (GameManager* gm = GameManager::Instance()) gm->m_InitAllBehavior.Add(Callback::Of<T, &T::Init>(&manager));
}

template <class T>
void InitIfSelfManaged(T& manager) {
  if (!manager.InitFromGameManager) manager.Init();
}

}  // namespace frame
