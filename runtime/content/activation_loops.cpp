#include "runtime/content/activation_loops.h"

#include <algorithm>
#include <unordered_map>

#include "engine/event_list.h"
#include "engine/registry.h"

namespace runtime::content {

namespace {

using engine::GameObject;

// Nodes are "object switched on" and "object switched off"; an edge is a SetActive call that an
// event list fired by that switch makes.
class SwitchGraph {
 public:
  int Node(GameObject* o, bool on) {
    auto [it, fresh] = ids_.try_emplace(o, static_cast<int>(objects_.size()));
    if (fresh) {
      objects_.push_back(o);
      edges_.resize(edges_.size() + 2);
    }
    return it->second * 2 + (on ? 1 : 0);
  }
  void AddEdge(int from, int to, const ActivationLoop& call) { edges_[static_cast<size_t>(from)].push_back({to, call}); }

  // Adds the calls of every enabled component's enable and disable lists on `o`.
  void AddCallsOf(GameObject& o) {
    auto& registry = engine::TypeRegistry::Get();
    for (const auto& c : o.components()) {
      const engine::TypeInfo* info = registry.TypeOf(*c);
      if (!info || !c->enabledSelf()) continue;
      for (const engine::FieldInfo* f : info->AllFields()) {
        if (f->fired == engine::Fired::Elsewhere || f->desc->kind != engine::ValueKind::EventList) continue;
        const bool on = f->fired == engine::Fired::OnEnable;
        const auto* list = static_cast<const engine::EventList*>(f->address(static_cast<void*>(c.get())));
        for (const engine::EventCall& call : list->calls) {
          GameObject* target = call.target.get();
          if (!target || !call.component.empty() || call.operation != "SetActive") continue;
          const ActivationLoop edge{&o, info->name + "." + f->name, target, engine::AsBool(call.arg)};
          const int to = Node(target, edge.active);
          // Switching `o`, or an ancestor with nothing switched off in between, fires the list.
          for (GameObject* a = &o; a; a = a->transform().parent() ? &a->transform().parent()->gameObject() : nullptr) {
            AddEdge(Node(a, on), to, edge);
            if (!a->activeSelf()) break;
          }
        }
      }
    }
  }

  // Strongly connected groups of switches (Tarjan's algorithm, without recursion so that a long
  // chain in a hostile scene cannot overflow the stack). A group holding both switches of one
  // object turns that object on and off without end.
  std::vector<ActivationLoop> Loops() const {
    const size_t n = edges_.size();
    std::vector<int> index(n, -1), low(n, 0), group(n, -1);
    std::vector<char> onStack(n, 0);
    std::vector<int> stack;
    int counter = 0, groups = 0;
    struct Frame {
      int v;
      size_t next;
    };
    for (size_t s = 0; s < n; ++s) {
      if (index[s] != -1) continue;
      std::vector<Frame> calls;
      auto enter = [&](int v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = 1;
        calls.push_back({v, 0});
      };
      enter(static_cast<int>(s));
      while (!calls.empty()) {
        const int v = calls.back().v;
        const size_t next = calls.back().next;
        if (next < edges_[v].size()) {
          ++calls.back().next;
          const int w = edges_[v][next].to;
          if (index[w] == -1) {
            enter(w);
          } else if (onStack[w]) {
            low[v] = std::min(low[v], index[w]);
          }
          continue;
        }
        if (low[v] == index[v]) {
          int w;
          do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = 0;
            group[w] = groups;
          } while (w != v);
          ++groups;
        }
        calls.pop_back();
        if (!calls.empty()) low[calls.back().v] = std::min(low[calls.back().v], low[v]);
      }
    }
    std::vector<ActivationLoop> out;
    std::vector<char> reported(static_cast<size_t>(groups), 0);
    for (size_t i = 0; i < objects_.size(); ++i) {
      const int g = group[2 * i];
      if (g != group[2 * i + 1] || reported[g]) continue;
      reported[g] = 1;
      // The call inside the loop that hides this object (where a scene's load first enters it),
      // else the one that shows it.
      const Edge* found = nullptr;
      for (size_t u = 0; u < n; ++u) {
        if (group[u] != g) continue;
        for (const Edge& e : edges_[u]) {
          if (group[e.to] != g || e.call.target != objects_[i]) continue;
          if (!found || (found->call.active && !e.call.active)) found = &e;
        }
      }
      if (found) out.push_back(found->call);
    }
    return out;
  }

 private:
  struct Edge {
    int to;
    ActivationLoop call;
  };
  std::unordered_map<const GameObject*, int> ids_;
  std::vector<GameObject*> objects_;
  std::vector<std::vector<Edge>> edges_;
};

}  // namespace

std::vector<ActivationLoop> FindActivationLoops(const std::vector<GameObject*>& roots) {
  SwitchGraph graph;
  std::vector<GameObject*> pending(roots.rbegin(), roots.rend());  // scene order, without recursion
  while (!pending.empty()) {
    GameObject* o = pending.back();
    pending.pop_back();
    graph.AddCallsOf(*o);
    const auto& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&(*it)->gameObject());
  }
  return graph.Loops();
}

}  // namespace runtime::content
