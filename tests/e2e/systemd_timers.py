# SPDX-License-Identifier: GPL-3.0-or-later
"""python-dbusmock template: the user's service manager, as dbusmock's own
systemd template stands in for it, with the transient timers it is asked to
start. Each becomes a unit in the state the parameter timer_state gives:
"active" (the default), waiting for its second, or "failed", as a manager
without the right to wake the computer leaves a timer that should."""
import dbus
from dbusmock import mockobject
from dbusmock.templates.systemd import *  # noqa: F401,F403 the rest of the manager
from dbusmock.templates import systemd

TIMER_IFACE = BUS_PREFIX + '.Timer'  # noqa: F405


def load(mock, parameters):
    systemd.load(mock, parameters)
    mock.timer_state = parameters.get('timer_state', 'active')


@dbus.service.method(MAIN_IFACE, in_signature='ssa(sv)a(sa(sv))', out_signature='o')  # noqa: F405
def StartTransientUnit(self, name, mode, properties, aux):
    job = systemd.StartTransientUnit(self, name, mode, properties, aux)
    AddMockUnit(self, name)  # noqa: F405
    unit = mockobject.objects[self.units[str(name)]]
    unit.UpdateProperties(UNIT_IFACE, {'ActiveState': self.timer_state})  # noqa: F405
    waiting = self.timer_state == 'active'
    unit.AddProperties(TIMER_IFACE, {'NextElapseUSecRealtime': dbus.UInt64(1 if waiting else 0)})
    return job
