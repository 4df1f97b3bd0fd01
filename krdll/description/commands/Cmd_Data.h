#pragma once

#include "krdll/description/commands/Cmd.h"
#include "krdll/description/commands/Field.h"
#include "krdll/description/tree/Raw_Data.h"

#include <memory>
#include <vector>

// The read and write kinds, whose data bytes a description may view by name
// ("bitfield", "array"); the write kinds may also carry a byte list
// ("raw_data") that fills their data bytes before each run.
class Cmd_Data : public Cmd {
public:
  // At the command's own end tag every view must lie within the data bytes;
  // one that reaches past them is refused and stops the parse.
  bool end_element(const char* name) override;
  bool pre_execute() override;
  void set_buffers(std::uint8_t* tx, std::uint8_t* rx) override;

protected:
  Cmd_Data(Root* root, bool write) : Cmd(root), write_(write) {}

  bool create_kind_child(const char* name, const char** attributes, Element*& child) override;
  // The number of data bytes: the reply of a read, the payload of a write.
  virtual int data_size() const = 0;
  void dump_children(std::ostream& out) const;

private:
  template <typename View> Element* add_view(const char* name, const char** attributes, const char* refused_text);
  std::uint8_t* data_bytes() const { return write_ ? tx_ + 3 : rx_; }

  bool write_;
  std::vector<Field*> views_;
  std::unique_ptr<Raw_Data> raw_data_;
};
